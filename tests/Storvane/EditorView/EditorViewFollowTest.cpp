/*
 * Checks how the editor view passes changes on to its neighbours: the speech synthesizer, image
 * cache, ruler, zoom pop-up and scroll bar. Where a neighbour can be replaced, a recording class
 * takes its place; the test then acts through the controller, window or view and compares what was
 * recorded. The fallback for missing speech has no recorder and is read back from the log file.
 * Model and selection changes reach the view with a later pass, so settle() has to stand between
 * such a change and the check of its effect.
 */
#include "EditorViewTestSupport.h"

#include "support/QtTestRegistry.h"

#include "Editor/EditorSelecting.h"
#include "Kit/Window/SVWindow.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Editor/EditorTyping.h"
#include "Kit/Menu/MenuManager.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Location.h"
#include "Model/Media.h"
#include "Model/Root.h"
#include "Model/CharakterMedia.h"
#include "Model/LocationMedia.h"
#include "Model/PropsMedia.h"
#include "Model/Props.h"
#include "Package/PackageManager.h"
#include "Services/Log.h"
#include "EditorView/EditorRuler.h"
#include "EditorView/EditorViewSpeech.h"
#include "EditorView/PageView.h"
#include "EditorView/SpeechSynthesizer.h"
#include "Kit/Lists/ImageCache.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/SimpleToolbar/SimpleToolbarItem.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Returns the first item of the type in document order, or null when there is none; the walk
// itself cannot be stopped early.
BaseItem *firstOfFollowed(EditorController &controller, ItemType type)
{
    BaseItem *found = nullptr;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (!found && item.type() == type)
            found = &item;
    });
    return found;
}

// Writes what it is asked to say into the test's list.
class RecordingSpeech final : public SpeechSynthesizer
{
public:
    // The synthesizer is moved into the view, so it writes to a list the test owns and can still
    // read. That list must be alive whenever speech is started or stopped.
    explicit RecordingSpeech(QStringList &log) : m_log(log) { }
    void startSpeaking(const QString &text) override { m_log << QStringLiteral("say: ") + text; }
    void stopSpeaking() override { m_log << QStringLiteral("stop"); }

private:
    QStringList &m_log;
};

// Keeps the keys it is asked to forget; it never holds a picture.
class RecordingImageCache final : public ImageCache
{
public:
    // Runs `process` on each call, so callers still get their picture although nothing is stored.
    std::optional<QImage> cache(const Key &, CacheVersion, const Process &process) override { return process(); }
    void clear(const Key &hashable) override { cleared.push_back(hashable); }
    void clearAll() override {}
    void forget(const ObjectContext *) override {}
    std::vector<Key> cleared;
};

// Keeps the offsets in the order they arrive; the last one is where the ruler stands now.
class RecordingRuler final : public EditorRuler
{
public:
    void setOriginOffset(double points) override { offsets.push_back(points); }
    std::vector<double> offsets;
};

// Keys go by the object that owns the picture, not by its Media, so the tests look for the
// character, location or prop.
ImageCache::Key key(const ManagedObject *object)
{
    return ImageCache::keyOf(*object);
}

// Reads the file the logger is writing to at the moment. If it cannot be opened the text is empty,
// and the checks for expected lines fail.
QString logText()
{
    QFile file(Logx::logger().currentPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// What the editor view follows besides its pages: speech, pictures, planning selection, ruler, zoom
// pop-up, caret centring after typing.
class EditorViewFollowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void speakingReadsTheControllersSelection()
    {
        EditorViewWorld world(1);
        QStringList said;
        world.view->setSpeechSynthesizer(std::make_unique<RecordingSpeech>(said));
        BaseItem *action = firstOfFollowed(*world.controller, ItemType::general);
        QVERIFY(action);
        world.controller->selecting().select(*action, 0, true);
        // Typed at offset 0, the word fills offsets 0 to 5, so the selection below yields "ZEBRA"
        // without the space that follows it.
        world.controller->typing().insert(QStringLiteral("ZEBRA "));
        world.settle();
        world.controller->selecting().select(*action, 0, *action, 5);
        QCOMPARE(world.controller->selecting().selectedText(), QStringLiteral("ZEBRA"));
        world.view->startSpeaking();
        world.view->stopSpeaking();
        // An empty selection says an empty text.
        world.controller->selecting().select(*action, 2, true);
        world.view->startSpeaking();
        QCOMPARE(said, (QStringList{QStringLiteral("say: ZEBRA"), QStringLiteral("stop"), QStringLiteral("say: ")}));
    }

    void withoutAnEngineSpeakingIsALogLine()
    {
        // An unknown engine name still yields a usable synthesizer. It logs the reason once asked
        // for, and then a line for each call.
        std::unique_ptr<SpeechSynthesizer> speech = SpeechSynthesizer::makeSystem(QStringLiteral("no-such-engine"));
        speech->startSpeaking(QStringLiteral("Anna lights a candle."));
        speech->stopSpeaking();
        const QString log = logText();
        QVERIFY2(log.contains(QStringLiteral("the engine \"no-such-engine\" is not installed")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("speech (no engine): Anna lights a candle.")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("speech (no engine): stopped")), qPrintable(log));
    }

    // The speech engine is a module beside the editor view's library, loaded once; without it the
    // synthesizer logs what it would say, and why, instead of ending the program.
    void theSpeechModuleIsFoundOnceAndItsAbsenceIsALogLine()
    {
        const Result<SpeechModule *, Failure> first = loadSpeechModule();
        QVERIFY2(first.ok(), qPrintable(first ? QString() : first.error().message()));
        const Result<SpeechModule *, Failure> second = loadSpeechModule();
        QVERIFY(second.ok());
        // The same pointer from both calls is the proof that the module was loaded only once.
        QCOMPARE(second.value(), first.value());

        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        // An empty directory as the only place to search makes the module missing here, even
        // though the calls above have just loaded it.
        std::unique_ptr<SpeechSynthesizer> speech = SpeechSynthesizer::makeSystem(QString(), {empty.path()});
        QVERIFY(speech);
        // The sentence differs from the one in the test above, so a line left in the log by that
        // test cannot satisfy the check.
        speech->startSpeaking(QStringLiteral("Ben opens the door."));
        speech->stopSpeaking();
        const QString log = logText();
        QVERIFY2(log.contains(QStringLiteral("speech: The speech module (libStorvaneSpeech.so) is not installed")),
                 qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("speech (no engine): Ben opens the door.")), qPrintable(log));
    }

    void theSpeechMenuServesTheShownActiveView()
    {
        EditorViewWorld world(1);
        QStringList said;
        world.view->setSpeechSynthesizer(std::make_unique<RecordingSpeech>(said));
        SVWindow window;
        installSpeechMenu(*world.view, window);

        // Edit ▸ Speech holds the two items.
        QMenu *speech = nullptr;
        for (QAction *top : window.menuBar()->actions()) {
            // Menu texts can carry "&" as the mnemonic mark, so it is taken out before comparing.
            // text() returns a copy, and the action keeps its mark.
            if (top->text().remove(u'&') != u"Edit")
                continue;
            for (QAction *entry : top->menu()->actions())
                if (entry->menu() && entry->text().remove(u'&') == u"Speech")
                    speech = entry->menu();
        }
        QVERIFY(speech);
        // Compares addresses: the menu must hold the window's own actions, in this order, because
        // validation and triggering below go by the window's item ids.
        QCOMPARE(speech->actions(), (QList<QAction *>{&window.menuAction(MenuItemId::startSpeaking),
                                                      &window.menuAction(MenuItemId::stopSpeaking)}));

        QVERIFY(window.validateMenuItem(MenuItemId::startSpeaking));
        window.genericAction(MenuItemId::startSpeaking);
        window.genericAction(MenuItemId::stopSpeaking);
        // Nothing was selected in this world, so starting to speak passes an empty text.
        QCOMPARE(said, (QStringList{QStringLiteral("say: "), QStringLiteral("stop")}));

        // Without a shown active view both items are off.
        world.valve.activeView = nullptr;
        // The valve names the active view. The items need both a view there and one that is shown,
        // so each condition is taken away in turn and then restored.
        QVERIFY(!window.validateMenuItem(MenuItemId::startSpeaking));
        world.valve.activeView = world.view;
        world.view->scrollArea()->hide();
        QVERIFY(!window.validateMenuItem(MenuItemId::startSpeaking));
        QVERIFY(!window.validateMenuItem(MenuItemId::stopSpeaking));
        world.view->scrollArea()->show();
        QVERIFY(window.validateMenuItem(MenuItemId::stopSpeaking));
        // The view goes with its scroll area, while the menu lives on in the window. The item must
        // then be off, and choosing it must do nothing: `said` keeps its 2 entries.
        delete world.view->scrollArea();
        world.view = nullptr;
        QVERIFY(!window.validateMenuItem(MenuItemId::startSpeaking));
        window.genericAction(MenuItemId::startSpeaking);
        QCOMPARE(said.size(), 2);
    }

    void aChangedPictureLeavesTheImageCache_data()
    {
        // `owner` picks the branch that creates the object and its picture; `cleared` says whether
        // the owner's key must then leave the cache.
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("a character's picture") << QStringLiteral("character") << true;
        QTest::newRow("a location's picture") << QStringLiteral("location") << true;
        QTest::newRow("a prop's picture is not the editor's") << QStringLiteral("prop") << false;
    }
    void aChangedPictureLeavesTheImageCache()
    {
        QFETCH(QString, owner);
        QFETCH(bool, cleared);
        EditorViewWorld world(1);
        ObjectContext &context = *world.session->packageManager().objectContext();
        Revision *revision = &world.controller->revision();
        Media *media = nullptr;
        const ManagedObject *shown = nullptr;
        if (owner == u"character") {
            Charakter *charakter = newCharakter(context, revision);
            charakter->setName(QStringLiteral("ANNA"));
            media = newCharakterMedia(context, revision, charakter, QStringLiteral("anna.png"), QString(), 0);
            shown = charakter;
        } else if (owner == u"location") {
            Location *location = newLocation(context, revision, QStringLiteral("KITCHEN"), true, nullptr);
            media = newLocationMedia(context, revision, location, QStringLiteral("kitchen.png"), QString(), 0);
            shown = location;
        } else {
            Props *props = newProps(context, revision, QStringLiteral("CANDLE"));
            media = newPropsMedia(context, revision, props, QStringLiteral("candle.png"), QString());
            shown = props;
        }
        world.settle();
        auto recording = std::make_shared<RecordingImageCache>();
        // The recorder goes in only after the new objects have settled, so their creation leaves
        // no keys in it. The test shares ownership, which keeps `cache` valid for the check.
        ImageCache::use(world.session->packageManager(), recording);
        const RecordingImageCache &cache = *recording;
        // A new label is enough to count as a changed picture; the image data stays as it was.
        media->setLabel(QStringLiteral("new"));
        world.settle();
        // Only the owner's key is looked for, so other keys cleared on the way do not matter.
        const bool found = std::find(cache.cleared.begin(), cache.cleared.end(), ImageCache::Key(key(shown)))
                           != cache.cleared.end();
        QCOMPARE(found, cleared);
    }

    void theViewFollowsThePanesSelectionUntilItGoes()
    {
        EditorViewWorld world(1);
        SelectionObjects selection;
        // Counted first, so the test does not rely on a new SelectionObjects having no delegates.
        const int before = selection.delegateCount();
        {
            // The window owns the view and deletes it at the end of this block, while `selection`
            // lives on. The count checked afterwards shows that the view has taken itself off the
            // list.
            QWidget window;
            EditorView *view = EditorView::makeInScrollArea(&window);
            EditorViewValve valve;
            view->setup(*world.controller, valve, &selection);
            QCOMPARE(view->selectionObjects(), &selection);
            QCOMPARE(selection.delegateCount(), before + 1);
            QCOMPARE(view->selectionObjectsDelegateId(), static_cast<const void *>(view));
        }
        QCOMPARE(selection.delegateCount(), before);
    }

    void theRulerBeginsWhereTheWidestPageBegins_data()
    {
        QTest::addColumn<int>("clipWidth");
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<bool>("twoPages");
        QTest::newRow("100 % in 1000") << 1000 << 5 << false;
        QTest::newRow("200 %: wider than the clip") << 1000 << 2 << false;
        QTest::newRow("fit width") << 900 << fitWidthIndex() << false;
        QTest::newRow("two a row at 75 %") << 1000 << 6 << true;
    }
    void theRulerBeginsWhereTheWidestPageBegins()
    {
        QFETCH(int, clipWidth);
        QFETCH(int, zoomIndex);
        QFETCH(bool, twoPages);
        EditorViewWorld world(2, QSize(clipWidth, 700), zoomIndex);
        RecordingRuler ruler;
        world.view->setRuler(&ruler);
        world.view->setTwoPages(twoPages);
        world.view->refit();
        int widest = 0;
        for (PageView *page : world.view->pageViews())
            widest = std::max(widest, page->width());
        QVERIFY(!ruler.offsets.empty());
        // The widest page is centred in the clip, and the ruler begins at its left edge in whole
        // points. A page 612 wide in 1000 gives (1000 - 612) / 2 = 194; one 1100 wide would give
        // -50, which becomes 0. With two pages a row the width of a single page still counts.
        QCOMPARE(ruler.offsets.back(), std::max(0.0, std::trunc((clipWidth - widest) / 2.0)));
        // Index 5 is 100 %. The fixed number also catches a wrong page width, which the formula
        // above would simply follow.
        if (zoomIndex == 5)
            QCOMPARE(ruler.offsets.back(), 194.0);
        // The ruler is declared after the world and destroyed before it, so the view has to let go
        // of it first.
        world.view->setRuler(nullptr);
    }

    void theZoomPopUpShowsTheZoomWithoutChoosing()
    {
        EditorViewWorld world(1, QSize(1000, 700), 5);
        SimpleToolbar toolbar;
        auto *holder = new QWidget;
        // The pop-up sits inside a holder widget, and the toolbar is given only the holder, so the
        // view has to find the combo box within it.
        auto *popUp = new QComboBox(holder);
        popUp->addItems(possibleZoomValues());
        toolbar.add(std::nullopt, QStringLiteral("Zoom"), QString(), QStringLiteral("_ZOOM"), {}, holder);
        int chosen = 0;
        // Connected after the items are in, because a combo box moves its current index to 0 when
        // it gets its first item, and that would count as a choice.
        QObject::connect(popUp, &QComboBox::currentIndexChanged, popUp, [&chosen] { ++chosen; });
        world.view->setEditorToolbar(&toolbar);

        world.view->zoom(6);
        QCOMPARE(popUp->currentIndex(), 6);
        QCOMPARE(popUp->itemText(6), QStringLiteral("75 %"));
        world.view->zoom(fitWidthIndex());
        QCOMPARE(popUp->currentIndex(), fitWidthIndex());
        // The fit-width entry shows the zoom that results, cut to a whole number: a factor of
        // 1.376 reads "137 %".
        QCOMPARE(popUp->itemText(fitWidthIndex()),
                 QString::number(int(std::trunc(world.view->zoomFactor() * 100))) + QStringLiteral(" %"));
        // The index changed twice without a signal. With one, showing the zoom would look like the
        // user choosing it.
        QCOMPARE(chosen, 0);
        world.view->setEditorToolbar(nullptr);
    }

    void typedTextBringsTheCaretBackAtTheNextSelectionChange()
    {
        EditorViewWorld world(6, QSize(1000, 600), 5);
        world.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(world.window.get()));
        BaseItem *heading = firstOfFollowed(*world.controller, ItemType::general);
        world.controller->selecting().select(*heading, 0, true);
        world.view->setFocus();
        world.settle();
        QVERIFY(world.view->hasFocus());
        QVERIFY(!world.view->centerCaretWhenNotified());
        QTest::keyClick(world.view, Qt::Key_Q);
        // The key sets the flag at once, before any settling; the scrolling itself waits for the
        // selection change.
        QVERIFY(world.view->centerCaretWhenNotified());

        QScrollBar &bar = *world.view->scrollArea()->verticalScrollBar();
        const auto caretVisible = [&world] {
            // The whole caret must lie in the visible area, not just a part of it.
            return QRectF(world.view->visibleRect()).contains(world.view->toView(*world.controller->selecting().caretRect()));
        };
        // The selection change of the typing reaches the view with the dispatcher's pass.
        bar.setValue(bar.maximum());
        QVERIFY(!caretVisible());
        world.settle();
        QVERIFY(caretVisible());
        QVERIFY(!world.view->centerCaretWhenNotified());
        // Once used, the flag is gone: the next change leaves the view where it is.
        bar.setValue(bar.maximum());
        // Selects without typing, so nothing sets the flag again and the view stays at the bottom.
        world.controller->selecting().select(*heading, 0, true);
        world.settle();
        QVERIFY(!caretVisible());
    }

    // Typed at the end of a paragraph, the caret stands past every laid-out line until the layout's pass
    // has run, which comes after the typing's selection change: the view still follows it there.
    void typedTextAtAParagraphsEndBringsTheCaretBackOnceLaidOut()
    {
        for (const ItemType kind : {ItemType::general, ItemType::persona, ItemType::dialog}) {
            // Each kind gets a new world, so neither the text nor the scroll position of the
            // previous round plays a part.
            EditorViewWorld world(6, QSize(1000, 600), 5);
            world.window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(world.window.get()));
            BaseItem *item = firstOfFollowed(*world.controller, kind);
            QVERIFY2(item, qPrintable(rawValue(kind)));
            world.controller->selecting().select(*item, item->lastValidCaretOffset(), false);
            world.view->setFocus();
            world.settle();
            QVERIFY(world.view->hasFocus());
            const QString before = item->textString().value_or(QString());

            QScrollBar &bar = *world.view->scrollArea()->verticalScrollBar();
            // Scrolls away from the caret before typing; otherwise the last check could pass
            // without the view having followed.
            bar.setValue(bar.maximum());
            QTest::keyClicks(world.view, QStringLiteral("MAYA"));
            world.settle();
            QCOMPARE(item->textString().value_or(QString()), before + QStringLiteral("MAYA"));
            const std::optional<PageRect> caret = world.controller->selecting().caretRect();
            // Without a laid-out line at the caret there would be no rectangle, so this must hold
            // before it is dereferenced below.
            QVERIFY2(caret, qPrintable(rawValue(kind)));
            QVERIFY2(QRectF(world.view->visibleRect()).contains(world.view->toView(*caret)), qPrintable(rawValue(kind)));
        }
    }
};

STORVANE_QTEST(EditorViewFollowTest)

#include "EditorViewFollowTest.moc"
