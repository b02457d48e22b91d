/*
 * Drives the character-name list and the scene-heading list through an editor window and checks
 * what they show after an edit. A typical test builds a small script from an outline, puts the
 * caret in the empty cue or heading, types or deletes through the controller, and then reads the
 * popup. The calls to settle() let pending work run before the lists are read. Both lists keep the
 * rule that the first change in an item only records it and a later one opens the list, so the
 * tests move the caret and settle before they type.
 */
#include "PopupTestSupport.h"

#include "../../Kit/ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include "EditorView/EditorView.h"
#include "EditorView/Popups/CharacterPopup.h"
#include "EditorView/Popups/CompletionTable.h"
#include "EditorView/Popups/ScenePopup.h"
#include "Kit/OptionPopUp/Popover.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/EditorController.h"
#include "Editor/EditorDeleting.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/EditorTyping.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/IntExt.h"
#include "Model/Location.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "Package/PackageManager.h"
#include "Selection/Selection.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "Text/Font.h"
#include "Tree/ItemSplitting.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QTest>

namespace {

// Three speakers before an empty cue, a cue "AN" that names nobody, and the empty cue last.
const QString cast = QStringLiteral(R"x(
S
  H "INT. HALL - DAY"
  St
    P "ANNA"
    D "Hello."
  St
    P "AN"
    D "Who?"
  St
    P "ANTON"
    D "Hi."
  St
    P "BORIS"
    D "Yes."
  St
    P ""
    D "Well."
)x");

// Headings before and after an empty one, with repeats on each side and blanks around " - ".
const QString headings = QStringLiteral(R"x(
S
  H "INT. ATTIC - DAY"
S
  H "int. barn  -   day"
S
  H "INT. ATTIC - DAY"
S
  H "INT. "
S
  H "INT. CELLAR - NIGHT"
S
  H "INT. BARN - DAY"
S
  H "INT. CELLAR - NIGHT"
)x");

// The world with a character for every named cue but "AN".
struct CastWorld
{
    // An outline passed in has to begin with the five cues of `cast` in their order, because
    // emptyCue() and cue(1) go by position. Scenes may be appended after them, as
    // oneListClosesTheOther() does.
    explicit CastWorld(const QString &outline = cast) : popup(outline)
    {
        Revision *revision = &popup.controller().revision();
        // One lookup table serves the whole walk, so buildCharakter() works from the same set of
        // names for each cue.
        QHash<QString, Charakter *> table = Charakter::lookupTable(revision);
        popup.controller().rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            auto *cue = dynamic_cast<Persona *>(&item);
            // Items that are no cue, and cues without text, get an empty name here. The length
            // test below then leaves out both "" (0 letters) and "AN" (2 letters), while "ANNA" (4
            // letters) gets its character.
            const QString name = cue ? cue->textString().value_or(QString()) : QString();
            if (cue && name.size() > 2)
                cue->buildCharakter(table);
        });
        // Building the characters changes the document, so that work is finished before a test
        // makes its first edit.
        popup.world.settle();
    }

    CharacterPopup &list() const { return popup.popups->characterPopup(); }
    EditorController &controller() const { return popup.controller(); }
    // Counts from 0 in document order: 0 is "ANNA", 1 is "AN", 4 is the empty one. The cast relies
    // on items of type persona being Persona objects.
    Persona *cue(int n) const { return static_cast<Persona *>(popup.world.item(ItemType::persona, n)); }
    // Found by its position and not by its text, so it still returns the same cue after a test has
    // typed into it.
    Persona *emptyCue() const { return cue(4); }
    // Gives the list the two changes it needs. The first settle() lets the caret move be seen on
    // its own, which records the cue; the insertion is then the second change and opens the list
    // if there are candidates. Without the settle() in between, the two could be taken as one.
    void typeInto(BaseItem &item, const QString &text)
    {
        popup.caretAtEnd(item);
        popup.world.settle();
        controller().typing().insert(text);
        popup.world.settle();
    }
    QStringList names() const { return list().items(); }

    // Owns the window, the document and the popups that the accessors above reach into. Once a
    // test has reset popup.popups, list() and names() must not be called any more, since they go
    // through that pointer.
    PopupWorld popup;
};

// The width the character list is expected to need for one name: its advance in the 13 point
// system font plus 76 for everything beside the text. Measuring against the points paint device
// gives the metrics that device's resolution and not the screen's.
qreal nameWidth(const QString &name)
{
    return QFontMetricsF(Font::systemFont(13).toQFont(), pointsPaintDevice()).horizontalAdvance(name) + 76;
}

} // namespace

// The character-name and scene-heading lists over small scripts: when they open, what they offer, what
// Return does, the keyboard, and the one-popover rule.
class CompletionListsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Follows one cue through both steps: the caret move sets lastItem and shows nothing, and the
    // typed letter opens the list on the recorded cue. The lower-case "a" finds upper-case names,
    // so matching ignores case.
    void theFirstChangeRecordsTheSecondOpens()
    {
        CastWorld world;
        Persona *cue = world.emptyCue();
        world.popup.caretAtEnd(*cue);
        world.popup.world.settle();
        QVERIFY2(!world.list().open(), "a caret move into a cue only records it");
        QCOMPARE(world.list().lastItem, cue);
        world.controller().typing().insert(QStringLiteral("a"));
        world.popup.world.settle();
        QVERIFY(world.list().open());
        // The speakers before the caret first (the one just before passed over), then the others.
        QCOMPARE(world.names(), QStringList({"ANTON", "ANNA"}));
        QCOMPARE(world.list().tableView->count(), 2);
        QCOMPARE(world.list().tableView->currentRow(), 0);
        // Measured on the second row, so the height is that of an ordinary row and not of one that
        // is special for being first.
        QCOMPARE(world.list().tableView->visualItemRect(world.list().tableView->item(1)).height(), 27);
        // Under the caret.
        const QRect caret = *world.popup.world.view->caretRectInView();
        // The popover's geometry is in screen coordinates while the caret's rectangle is in those
        // of the view, so the caret's lower edge is mapped before the two are compared.
        QVERIFY(world.list().popover->geometry().top() >= world.popup.world.view->mapToGlobal(caret.bottomLeft()).y());
    }

    // Walks one cue through "Ant", "Anton", "Anto", "Ant" and "Antx". At "Anton" the only
    // candidate equals the typed text apart from case, so nothing is left to offer; the list
    // closes and also forgets its recorded item.
    void anExactMatchIsNotOfferedAndNoCandidatesClose()
    {
        CastWorld world;
        world.typeInto(*world.emptyCue(), QStringLiteral("Ant"));
        QVERIFY(world.list().open());
        QCOMPARE(world.names(), QStringList({"ANTON"}));
        world.controller().typing().insert(QStringLiteral("on"));
        world.popup.world.settle();
        QVERIFY2(!world.list().open(), "the only match is typed out");
        // With lastItem cleared the list starts over, which is why "Anto" below does not open it
        // although ANTON matches again.
        QVERIFY(!world.list().lastItem);
        // Closed for want of candidates: the next change records again, the one after opens.
        world.controller().deleting().deleteBackward();
        world.popup.world.settle();
        QVERIFY(!world.list().open());
        world.controller().deleting().deleteBackward();
        world.popup.world.settle();
        QVERIFY(world.list().open());
        // "Antx" begins no name, so the list closes for want of a match, not because of an exact
        // one.
        world.controller().typing().insert(QStringLiteral("x"));
        world.popup.world.settle();
        QVERIFY(!world.list().open());
    }

    void theChangeAfterAnUndoDoesNotOpen()
    {
        CastWorld world;
        world.typeInto(*world.emptyCue(), QStringLiteral("A"));
        QVERIFY(world.list().open());
        // Closed by hand first, so that a list found open further down could only have been opened
        // by the undo.
        world.list().close();
        world.controller().undo();
        world.popup.world.settle();
        // Shows that the undo really took the letter back; otherwise the closed list below would
        // prove nothing.
        QCOMPARE(world.emptyCue()->textString(), std::optional<QString>(QString()));
        QVERIFY2(!world.list().open(), "the selection change of the undo opens nothing");
        // The flag must not outlive the change it is meant for: left set, it would also hold back
        // the list at the next ordinary edit.
        QVERIFY(!world.list().undoDone);
    }

    // Moves an open list from the last cue to "AN" by selection alone, with no typing. The list
    // stays open, takes the new cue as activeItem, moves its popover and works out its names anew
    // from the new place.
    void anotherCueReanchorsTheList()
    {
        CastWorld world;
        world.typeInto(*world.emptyCue(), QStringLiteral("A"));
        QVERIFY(world.list().open());
        const QPoint before = world.list().popover->pos();
        world.controller().selecting().select(*world.cue(1), 1, false);
        world.popup.world.settle();
        QVERIFY(world.list().open());
        QCOMPARE(world.list().activeItem, world.cue(1));
        QVERIFY(world.list().popover->pos() != before);
        // From the second cue ANNA lies before the caret and ANTON after it, so the order is the
        // reverse of the one offered in the last cue.
        QCOMPARE(world.names(), QStringList({"ANNA", "ANTON"}));
        // Out of the cues the list closes.
        world.controller().selecting().select(*world.popup.world.item(ItemType::dialog), 0, false);
        world.popup.world.settle();
        QVERIFY(!world.list().open());
    }

    // The names offered for "a" are ANTON and ANNA, so one step down selects ANNA. Return replaces
    // the typed letter with the whole name, inserts an empty dialogue after the cue and puts the
    // caret there.
    void returnPutsTheNameAndAnEmptyDialogue()
    {
        CastWorld world;
        world.typeInto(*world.emptyCue(), QStringLiteral("a"));
        QVERIFY(world.list().open());
        QTest::keyClick(world.list().tableView, Qt::Key_Down);
        QCOMPARE(world.list().tableView->currentRow(), 1);
        QTest::keyClick(world.list().tableView, Qt::Key_Return);
        world.popup.world.settle();
        QVERIFY(!world.list().open());
        Persona *cue = world.emptyCue();
        QCOMPARE(cue->textString(), std::optional<QString>(QStringLiteral("ANNA")));
        QCOMPARE(PopupWorld::describe(world.controller().selecting().startItem()), QStringLiteral("dialog:"));
        // The two neighbours fix the place of the new dialogue: directly after the cue and before
        // "Well.", which is kept as it was.
        QCOMPARE(world.controller().selecting().startItem()->previous(), cue);
        QCOMPARE(PopupWorld::describe(world.controller().selecting().startItem()->next()), QStringLiteral("dialog:Well."));
    }

    // Return takes the item after the name from the document's template. With the items that
    // extend Dialogue removed there is nothing to insert, so only the name is set and the caret
    // stays behind it.
    void withoutADialogueItemTheCaretStaysInTheCue()
    {
        CastWorld world;
        const std::shared_ptr<Template> documentTemplate = world.controller().packageManager().documentTemplate();
        // A copy of the item list, needed to put the template back once Return has been handled.
        const QList<std::shared_ptr<TemplateItem>> kept = documentTemplate->items;
        documentTemplate->items.removeIf([](const std::shared_ptr<TemplateItem> &item) {
            return item->extends == QStringLiteral("Dialogue");
        });
        world.typeInto(*world.emptyCue(), QStringLiteral("b"));
        QVERIFY(world.list().open());
        QTest::keyClick(world.list().tableView, Qt::Key_Return);
        world.popup.world.settle();
        // Restored before the comparisons, because a QCOMPARE that fails returns from the test at
        // once and would skip it.
        documentTemplate->items = kept;
        QCOMPARE(world.emptyCue()->textString(), std::optional<QString>(QStringLiteral("BORIS")));
        QCOMPARE(world.controller().selecting().startItem(), world.emptyCue());
        // Caret offsets count from 0, so the last place in the cue is the number of places minus
        // one.
        QCOMPARE(world.controller().selecting().startOffset(), world.emptyCue()->availableCaretPlaces() - 1);
        QCOMPARE(PopupWorld::describe(world.emptyCue()->next()), QStringLiteral("dialog:Well."));
    }

    // The open list holds the keyboard, so letters, Backspace and Left sent to its table have to
    // be passed on to the script. The text goes "A", "An", "A", and after Left to the front and a
    // "t" it is "tA".
    void theListsKeysReachTheScript()
    {
        CastWorld world;
        world.typeInto(*world.emptyCue(), QStringLiteral("A"));
        CompletionTable *table = world.list().tableView;
        QTest::keyClicks(table, QStringLiteral("n"));
        world.popup.world.settle();
        QCOMPARE(world.emptyCue()->textString(), std::optional<QString>(QStringLiteral("An")));
        QVERIFY(world.list().open());
        QTest::keyClick(table, Qt::Key_Backspace);
        world.popup.world.settle();
        QCOMPARE(world.emptyCue()->textString(), std::optional<QString>(QStringLiteral("A")));
        QTest::keyClick(table, Qt::Key_Left);
        // Read without settling first: the caret has already moved when the key click returns.
        QCOMPARE(world.controller().selecting().startOffset(), 0);
        // Busy: the letter waits for the dispatcher.
        world.controller().addPostAction(QStringLiteral("busy"), [] {});
        QTest::keyClick(table, Qt::Key_T);
        QCOMPARE(world.emptyCue()->textString(), std::optional<QString>(QStringLiteral("A")));
        world.popup.world.settle();
        QCOMPARE(world.emptyCue()->textString().value_or("-"), QStringLiteral("tA"));
        // No menu command applies while the list has the keyboard.
        QAction bold(QStringLiteral("Bold"));
        bold.setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_B));
        // With application scope the shortcut would fire whichever widget has the focus, so a
        // count of 0 shows that the table keeps the key to itself. The unchanged text shows that
        // no "b" was typed either.
        bold.setShortcutContext(Qt::ApplicationShortcut);
        world.popup.world.window->addAction(&bold);
        int triggered = 0;
        QObject::connect(&bold, &QAction::triggered, [&triggered] { ++triggered; });
        QTest::keyClick(table, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(triggered, 0);
        QCOMPARE(world.emptyCue()->textString().value_or("-"), QStringLiteral("tA"));
        QTest::keyClick(table, Qt::Key_Escape);
        QVERIFY(!world.list().open());
    }

    // The width comes from the names of all characters in the story bible, not from those on
    // offer; the list is never opened here. It is the widest name's width, held between 150 and
    // 320.
    void theWidthFollowsTheNames()
    {
        CastWorld world;
        qreal widest = 0;
        for (const Charakter *charakter : world.controller().storyBible().allCharacters())
            widest = std::max(widest, nameWidth(charakter->canonized()));
        QCOMPARE(world.list().preferredWidth(), std::clamp<qreal>(widest, 150, 320));
        const QString longName = QStringLiteral("MAXIMILIAN ALEXANDER OF THE SEVEN NORTHERN ISLANDS");
        // Makes sure the name is wide enough to reach the upper bound; otherwise the last
        // comparison would not test it.
        QVERIFY(nameWidth(longName) > 320);
        world.emptyCue()->replace(longName, std::nullopt, std::nullopt, std::nullopt);
        QHash<QString, Charakter *> table = Charakter::lookupTable(&world.controller().revision());
        world.emptyCue()->buildCharakter(table);
        world.popup.world.settle();
        // The three characters built by CastWorld and the new one. A count of 4 shows the long
        // name was added and the others stayed.
        QCOMPARE(world.controller().storyBible().allCharacters().size(), std::size_t(4));
        QCOMPARE(world.list().preferredWidth(), 320.0);
    }

    void sceneEntriesAreOrderedAndSanitized()
    {
        PopupWorld world(headings);
        ScenePopup &list = world.popups->scenePopup();
        // Counted from 0, the fourth heading, "INT. ": three headings lie before it and three
        // after.
        BaseItem *active = world.world.item(ItemType::intExt, 3);
        QVERIFY(world.focusEditor());
        world.caretAtEnd(*active);
        world.world.settle();
        QVERIFY2(!list.open(), "a caret move into a heading only records it");
        world.controller().typing().insert(QStringLiteral("C"));
        world.world.settle();
        QVERIFY(list.open());
        // "INT. C" fits only the cellar, whose two headings after the caret count as one entry.
        QCOMPARE(list.entryCount(), 1);
        world.controller().deleting().deleteBackward();
        world.world.settle();
        QVERIFY(list.open());
        QStringList texts;
        for (const auto &entry : list.entries())
            texts << entry.first;
        // Each text once per side, where it first occurs; the side before latest first. The first of each
        // side, then the rest of each side.
        QCOMPARE(texts.join(u'|'), QStringLiteral("INT. BARN - DAY|INT. CELLAR - NIGHT|INT. ATTIC - DAY|INT. BARN - DAY"));
        QCOMPARE(list.tableView->count(), 4);
        QCOMPARE(list.tableView->currentRow(), 0);
        // The keyboard stays with the editor.
        QVERIFY(world.world.view->hasFocus());
        // Sent to the view and not to the table: unlike the character list, this one is filtered
        // by typing on in the editor.
        QTest::keyClicks(world.world.view, QStringLiteral("c"));
        world.world.settle();
        QVERIFY(list.open());
        QCOMPARE(list.entryCount(), 1);
    }

    // "INT. B" leaves the barn as the only text on offer, in the first row. Return replaces the
    // heading from its start, so the typed "INT. B" is not doubled, and the caret goes to the end.
    void returnReplacesTheWholeHeading()
    {
        PopupWorld world(headings);
        ScenePopup &list = world.popups->scenePopup();
        BaseItem *active = world.world.item(ItemType::intExt, 3);
        world.caretAtEnd(*active);
        world.world.settle();
        world.controller().typing().insert(QStringLiteral("B"));
        world.world.settle();
        QVERIFY(list.open());
        QTest::keyClick(list.tableView, Qt::Key_Return);
        world.world.settle();
        QVERIFY(!list.open());
        QCOMPARE(active->textString(), std::optional<QString>(QStringLiteral("INT. BARN - DAY")));
        QCOMPARE(world.controller().selecting().startItem(), active);
        QCOMPARE(world.controller().selecting().startOffset(), active->availableCaretPlaces() - 1);
        // Still the seven headings of the outline: the chosen text went into the existing item and
        // no new one was made.
        QCOMPARE(world.count(ItemType::intExt), 7);
    }

    // In a document with the Novel template the scene list stays closed both after typing and when
    // it is asked for directly.
    void neverInABook()
    {
        PopupWorld world(QStringLiteral("S\n  H \"ONE\"\nS\n  H \"TWO\"\nS\n  H \"\"\n"), QStringLiteral("Novel"));
        ScenePopup &list = world.popups->scenePopup();
        BaseItem *active = world.world.item(ItemType::intExt, 2);
        world.caretAtEnd(*active);
        world.world.settle();
        world.controller().typing().insert(QStringLiteral("T"));
        world.world.settle();
        // "T" finds "TWO", so there are candidates and the list is not closed merely for want of
        // them.
        QVERIFY(list.entryCount() > 0);
        QVERIFY(!list.open());
        world.popups->showForHeading(*active);
        world.world.settle();
        QVERIFY(!list.open());
    }

    void oneListClosesTheOther()
    {
        // `cast` ends with a line break, so the added scene starts a line of its own. Its heading
        // is number 1, after "INT. HALL - DAY", and the cue numbers are unchanged.
        const QString both = cast + QStringLiteral("S\n  H \"INT. \"\n");
        CastWorld world(both);
        ScenePopup &scenes = world.popup.popups->scenePopup();
        world.typeInto(*world.emptyCue(), QStringLiteral("A"));
        QVERIFY(world.list().open());
        // Escape in a heading twice: the first time records it, the second shows its list.
        BaseItem *heading = world.popup.world.item(ItemType::intExt, 1);
        world.popup.popups->showForHeading(*heading);
        QVERIFY(!scenes.open());
        world.popup.popups->showForHeading(*heading);
        QVERIFY(scenes.open());
        QVERIFY(!world.list().open());
        // The mutex names the one popover on screen, and it has to have changed hands together
        // with the lists.
        QCOMPARE(PopOverMutex::shown(), scenes.popover.data());
        // And back: Escape in the recorded cue.
        world.popup.popups->showForCue(*world.emptyCue());
        QVERIFY(world.list().open());
        QVERIFY(!scenes.open());
    }

    // Both lists are delegates of the controller, which outlives them here. Taking the popups down
    // must remove exactly these two, or the controller would go on calling objects that are gone.
    void theListsLeaveTheControllerWithTheirWindow()
    {
        CastWorld world;
        EditorController &controller = world.controller();
        QVERIFY(controller.delegates().contains(world.list()));
        QVERIFY(controller.delegates().contains(world.popup.popups->scenePopup()));
        const std::size_t delegates = controller.delegates().allDelegates().size();
        // The view is unwired while the popups still exist; only then are they destroyed.
        world.popup.popups->unwire(*world.popup.world.view);
        world.popup.popups.reset();
        QCOMPARE(controller.delegates().allDelegates().size(), delegates - 2);
        // Typing and an undo after they went reach no popup.
        world.typeInto(*world.emptyCue(), QStringLiteral("x"));
        world.controller().undo();
        world.popup.world.settle();
        QCOMPARE(world.emptyCue()->textString(), std::optional<QString>(QString()));
    }

    // Saves a picture of each list in light and dark. The inner blocks end one world before the
    // next is built, so the two lists never share a window.
    void screens()
    {
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            ApplicationAppearance look(appearance);
            const QString suffix = appearance == Appearance::Dark ? QStringLiteral("-dark") : QStringLiteral("-light");
            {
                CastWorld world;
                world.typeInto(*world.emptyCue(), QStringLiteral("a"));
                QVERIFY(world.list().open());
                // The preferred width can be a fraction while widgets have whole widths, so it is
                // rounded up and no name is cut.
                QCOMPARE(world.list().helperView->width(), qCeil(world.list().preferredWidth()));
                QVERIFY(world.list().popover->width() < world.list().helperView->width() + 10);
                QVERIFY(!saveScreen(*world.list().popover, QStringLiteral("character-list") + suffix).isEmpty());
            }
            {
                PopupWorld world(headings);
                // The attic's scene shows its location's picture.
                EditorController &controller = world.controller();
                Scene *attic = ItemSplitting::sceneContainer(*world.world.item(ItemType::intExt, 0));
                QVERIFY(attic);
                Location *place = newLocation(*controller.objectContext(), &controller.revision(),
                                              QStringLiteral("ATTIC"), true, nullptr);
                attic->setLocation(place);
                QImage picture(48, 48, QImage::Format_RGB32);
                picture.fill(QColor(200, 120, 40));
                // The assets folder may not exist yet, and saving the picture does not create it.
                QVERIFY(QDir().mkpath(controller.packageManager().assetsUrl()));
                QVERIFY(picture.save(QDir(controller.packageManager().assetsUrl()).filePath(QStringLiteral("attic.png"))));
                newLocationMedia(*controller.objectContext(), &controller.revision(), place, QStringLiteral("attic.png"),
                                 QString(), 0);
                world.world.settle();
                ScenePopup &list = world.popups->scenePopup();
                QVERIFY(!list.pictureFor(*static_cast<IntExt *>(world.world.item(ItemType::intExt, 0))).isNull());
                // Heading 4 is the cellar, whose scene was given no location, so it must have no
                // picture.
                QVERIFY(list.pictureFor(*static_cast<IntExt *>(world.world.item(ItemType::intExt, 4))).isNull());
                BaseItem *active = world.world.item(ItemType::intExt, 3);
                world.caretAtEnd(*active);
                world.world.settle();
                world.controller().typing().insert(QStringLiteral("C"));
                world.world.settle();
                // Typing "C" opens the list with the cellar alone. Deleting it again brings back
                // the entries for "INT. ", the attic with its picture among them.
                world.controller().deleting().deleteBackward();
                world.world.settle();
                QVERIFY(list.open());
                QVERIFY(!saveScreen(*list.popover, QStringLiteral("scene-list") + suffix).isEmpty());
            }
        }
    }
};

STORVANE_QTEST(CompletionListsTest)

#include "CompletionListsTest.moc"
