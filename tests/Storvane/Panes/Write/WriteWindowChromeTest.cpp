// The document window around the Write pane as a person meets it: the keyboard after a question has
// closed, and the document title beside the pane tabs at narrow widths.
#include "WriterTestSupport.h"
#include "WriterMenusTestSupport.h"

#include "../../Kit/ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include "Kit/ElidedLabel.h"
#include "Kit/Menu/MenuDescription.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/SimpleToolbar/SimpleToolbarItem.h"
#include "Kit/Toolbar/SVToolbar.h"
#include "Kit/Toolbar/ToolbarBackgroundView.h"
#include "Kit/Window/SVWindow.h"
#include "EditorView/EditorView.h"

#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Model/BaseItem.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// The paragraph texts of the script, in order.
QString chromeScriptText(EditorController &controller)
{
    QStringList texts;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (item.textString())
            texts << *item.textString();
    });
    return texts.join(u'\n');
}

// A key as the window system delivers it: to the window that has the keyboard, where the menu
// shortcuts are looked up first. Nothing is sent when no window has it.
bool pressOnFocusWindow(WriteWorld &world, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWindow *focused = QGuiApplication::focusWindow();
    if (!focused)
        return false;
    QTest::keyClick(focused, key, modifiers);
    // What the editor was too busy to do at once waits for the dispatcher's next passes.
    world.documents->queue.advance(500);
    world.settle();
    return true;
}

// The first pane tab's left edge and the title's right edge in the band, and the width the title's
// text takes as the label draws it.
struct TitlePlace
{
    int titleRight = 0;
    int firstTabLeft = 0;
    int drawnTextWidth = 0;
    int titleWidth = 0;
};

TitlePlace titlePlace(SVToolbar &toolbar)
{
    const ElidedLabel &title = toolbar.toolbarTitle();
    const QWidget &band = toolbar.viewBehindToolbar();
    TitlePlace place;
    place.titleRight = title.mapTo(&band, QPoint(title.width(), 0)).x();
    place.titleWidth = title.width();
    place.firstTabLeft = band.width();
    for (const SimpleToolbarItem *tab : toolbar.simpleToolbar()->items())
        place.firstTabLeft = std::min(place.firstTabLeft, tab->mapTo(&band, QPoint(0, 0)).x());
    const QString shown = title.fontMetrics().elidedText(title.text(), Qt::ElideRight, title.contentsRect().width());
    place.drawnTextWidth = shown.isEmpty() ? 0 : title.fontMetrics().horizontalAdvance(shown);
    return place;
}

} // namespace

class WriteWindowChromeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A window-modal question takes the keyboard from the editor; when it closes, by either answer,
    // the document window is active again and the editor has the keyboard, so that Ctrl+Z pressed
    // right away undoes: the new revision after yes, the last typing after cancel.
    void theKeyboardComesBackToTheEditorWhenTheQuestionCloses_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("new revision made") << true;
        QTest::newRow("question cancelled") << false;
    }

    void theKeyboardComesBackToTheEditorWhenTheQuestionCloses()
    {
        QFETCH(bool, confirm);
        WriteWorld::Options options;
        options.newDocument = true;
        WriteWorld world(options);
        EditorController &controller = *world.controller;
        SVWindow &window = *world.window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        BaseItem *last = controller.rootItem().lastItemWithCaretPlaces();
        QVERIFY(last);
        world.editor().setFocus(Qt::OtherFocusReason);
        controller.selecting().select(*last, last->lastValidCaretOffset(), false);
        world.settle();
        QCOMPARE(QApplication::focusWidget(), &world.editor());
        const QString before = chromeScriptText(controller);
        // A new scene, its heading chosen in the insertor, and a line of action.
        QVERIFY(pressOnFocusWindow(world, Qt::Key_Return));
        QVERIFY(pressOnFocusWindow(world, Qt::Key_S));
        for (const Qt::Key key : {Qt::Key_P, Qt::Key_I, Qt::Key_E, Qt::Key_R, Qt::Key_Return, Qt::Key_G, Qt::Key_U,
                                  Qt::Key_L, Qt::Key_L, Qt::Key_S})
            QVERIFY(pressOnFocusWindow(world, key));
        const QString typed = chromeScriptText(controller);
        QVERIFY(typed != before);
        Revision &first = controller.revision();

        QVERIFY(WriterMenus::perform(window, MenuItemId::menuNewRevision));
        QMessageBox *question = WriterMenus::alert(window);
        QVERIFY(question);
        // The question takes the keyboard, as the window system gives it to a window just shown (the
        // offscreen platform leaves that to the application).
        question->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(question));
        const QString button = loc(confirm ? LocalizedString::WRITE_ALERT_NEW_REVISION
                                           : LocalizedString::WRITE_ALERT_NEW_REVSION_CANCEL);
        QVERIFY(WriterMenus::answer(window, button));
        world.settle();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::activeWindow(), &window);
        QCOMPARE(QApplication::focusWidget(), &world.editor());
        QCOMPARE(controller.revision().next() == nullptr && &controller.revision() != &first, confirm);

        QVERIFY(pressOnFocusWindow(world, Qt::Key_Z, Qt::ControlModifier));
        QCOMPARE(&controller.revision(), &first);
        QCOMPARE(first.next(), nullptr);
        // After yes the undo took back the revision and kept the typing; after cancel it took back
        // the last of the typing.
        if (confirm)
            QCOMPARE(chromeScriptText(controller), typed);
        else
            QVERIFY(chromeScriptText(controller) != typed);
    }

    // New Revision from the middle of a script: the caret stays in the same paragraph (now the copy in
    // the new revision), the page stays in view, and the keyboard is back in the page, so that what
    // the writer types next lands where the caret was, not in the title page.
    void aNewRevisionKeepsTheCaretAndTheViewWhereTheWriterWas()
    {
        WriteWorld::Options options;
        options.pages = 12;
        WriteWorld world(options);
        EditorController &controller = *world.controller;
        SVWindow &window = *world.window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        std::vector<BaseItem *> paragraphs;
        controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (item.textString() && !item.textString()->isEmpty() && !item.sharedId().isEmpty())
                paragraphs.push_back(&item);
        });
        QVERIFY(paragraphs.size() > 20);
        BaseItem &paragraph = *paragraphs[paragraphs.size() * 2 / 3];
        const QString sharedId = paragraph.sharedId();
        const QString textBefore = *paragraph.textString();
        const qsizetype offset = paragraph.lastValidCaretOffset();
        world.editor().setFocus(Qt::OtherFocusReason);
        controller.selecting().select(paragraph, offset, false);
        world.settle();
        world.editor().centerCaretIfNotVisible();
        world.settle();
        QScrollBar &bar = *world.editor().scrollArea()->verticalScrollBar();
        const int scrolled = bar.value();
        QVERIFY(scrolled > 0);
        const std::optional<QRectF> caretBefore = world.editor().absCaretRect();
        QVERIFY(caretBefore);
        Revision &first = controller.revision();

        QVERIFY(WriterMenus::perform(window, MenuItemId::menuNewRevision));
        QMessageBox *question = WriterMenus::alert(window);
        QVERIFY(question);
        question->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(question));
        QVERIFY(WriterMenus::answer(window, loc(LocalizedString::WRITE_ALERT_NEW_REVISION)));
        world.settle();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(&controller.revision() != &first);

        BaseItem *caret = controller.selection().startItem();
        QVERIFY(caret);
        QCOMPARE(caret->revision(), &controller.revision());
        QCOMPARE(caret->sharedId(), sharedId);
        QCOMPARE(controller.selection().startOffset(), offset);
        QVERIFY(controller.selecting().collapsed());
        // The caret stands where it stood in the view; the copy may cut its pages otherwise.
        const std::optional<QRectF> caretAfter = world.editor().absCaretRect();
        QVERIFY(caretAfter);
        QVERIFY2(std::abs((caretAfter->top() - bar.value()) - (caretBefore->top() - scrolled)) <= 1,
                 qPrintable(u"caret at %1 in the view, was at %2"_s.arg(caretAfter->top() - bar.value())
                                .arg(caretBefore->top() - scrolled)));
        QCOMPARE(QApplication::focusWidget(), &world.editor());

        for (const Qt::Key key : {Qt::Key_L, Qt::Key_O, Qt::Key_S, Qt::Key_T})
            QVERIFY(pressOnFocusWindow(world, key));
        QVERIFY(caret->textString());
        QCOMPARE(caret->textString()->toLower(), (textBefore + u"lost"_s).toLower());
        QCOMPARE(*paragraph.textString(), textBefore);
    }

    // View ▸ Two Pages on and off again with the caret deep in the script: the page the navigator
    // names (the caret's) is the page in view, with the caret in sight.
    void twoPagesOnAndOffKeepsTheCaretsPageInView()
    {
        WriteWorld::Options options;
        options.pages = 12;
        WriteWorld world(options);
        EditorController &controller = *world.controller;
        SVWindow &window = *world.window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        std::vector<BaseItem *> paragraphs;
        controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (item.textString() && !item.textString()->isEmpty())
                paragraphs.push_back(&item);
        });
        QVERIFY(paragraphs.size() > 20);
        BaseItem &paragraph = *paragraphs[paragraphs.size() * 3 / 5];
        world.editor().setFocus(Qt::OtherFocusReason);
        controller.selecting().select(paragraph, 0, false);
        world.settle();
        world.editor().centerCaretIfNotVisible();
        world.settle();
        for (int toggle = 0; toggle < 2; ++toggle) {
            QVERIFY(WriterMenus::perform(window, MenuItemId::menuTwoPageView));
            world.settle();
        }
        QVERIFY(!world.editor().twoPages());
        const QScrollBar &bar = *world.editor().scrollArea()->verticalScrollBar();
        const int viewHeight = world.editor().scrollArea()->viewport()->height();
        const std::optional<QRectF> caret = world.editor().absCaretRect();
        QVERIFY(caret);
        QVERIFY2(caret->top() >= bar.value() && caret->bottom() <= bar.value() + viewHeight,
                 qPrintable(u"caret at %1..%2, view shows %3..%4"_s.arg(caret->top()).arg(caret->bottom())
                                .arg(bar.value()).arg(bar.value() + viewHeight)));
    }

    // The window is never made narrower than its bars need: asked for 800 x 500 it stays at its minimum,
    // where every item of the editor's bottom bar (page navigator, kind, Insert, zoom) lies whole
    // inside the bar, none over another.
    void theWindowKeepsRoomForItsBars()
    {
        WriteWorld::Options options;
        options.newDocument = true;
        WriteWorld world(options);
        SVWindow &window = *world.window;
        window.show();
        window.resize(800, 500);
        world.settle();
        QCOMPARE(window.size(), window.minimumSize());
        QVERIFY(window.minimumSize().width() > 800);
        SimpleToolbar *bar = world.writer()->mainSimpleToolbar();
        QVERIFY(bar);
        int right = 0;
        int shown = 0;
        for (const SimpleToolbarItem *item : bar->items()) {
            if (!item->isVisible())
                continue;
            ++shown;
            const QRect place(item->mapTo(bar, QPoint(0, 0)), item->size());
            QVERIFY2(place.left() >= right - 1, qPrintable(u"%1 overlaps the item before"_s.arg(item->name.value_or(u"an item"_s))));
            QVERIFY2(place.right() < bar->width(), qPrintable(u"%1 is cut at the bar end"_s.arg(item->name.value_or(u"an item"_s))));
            right = place.right();
        }
        QVERIFY(shown >= 4);
        QVERIFY(!saveScreen(window, u"WindowAtItsMinimum"_s).isEmpty());
    }

    // The title, "Untitled — Edited" once typed in, stops short of the first pane tab at every width
    // and is cut with an ellipsis where it does not fit; at 1024 points some of it still shows.
    void theTitleKeepsClearOfThePaneTabs_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("titleShows");
        QTest::newRow("1600 x 1000") << QSize(1600, 1000) << true;
        QTest::newRow("1024 x 768") << QSize(1024, 768) << true;
        QTest::newRow("the smallest window, 1000 x 600") << QSize(1000, 600) << false;
    }

    void theTitleKeepsClearOfThePaneTabs()
    {
        QFETCH(QSize, size);
        QFETCH(bool, titleShows);
        WriteWorld::Options options;
        options.newDocument = true;
        WriteWorld world(options);
        SVWindow &window = *world.window;
        world.editor().setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(&world.editor(), u"Gulls"_s);
        world.settle();
        SVToolbar &toolbar = *window.svToolbar();
        const QString title = toolbar.toolbarTitle().text();
        QVERIFY2(title.contains(u"Untitled"_s) && title.size() > u"Untitled"_s.size(), qPrintable(title));

        window.resize(size);
        world.settle();
        QCOMPARE(window.size(), size);
        const TitlePlace place = titlePlace(toolbar);
        const QString where = u"title right %1, first tab %2, text %3 in %4"_s.arg(place.titleRight)
                                  .arg(place.firstTabLeft).arg(place.drawnTextWidth).arg(place.titleWidth);
        QVERIFY2(place.titleRight < place.firstTabLeft, qPrintable(where));
        QVERIFY2(place.drawnTextWidth <= place.titleWidth, qPrintable(where));
        if (titleShows)
            QVERIFY2(place.drawnTextWidth > 0, qPrintable(where));
        QVERIFY(!saveScreen(toolbar.viewBehindToolbar(),
                            u"WindowToolbarTitle-%1x%2"_s.arg(size.width()).arg(size.height()))
                     .isEmpty());
    }
};

STORVANE_QTEST(WriteWindowChromeTest)

#include "WriteWindowChromeTest.moc"
