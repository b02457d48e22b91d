/*
 * Checks the note inspector on a live script: the order of its list, its search, the way from a
 * note to its paragraph, and the look of its rows. Tab 3 shows the script notes, which may hang on
 * a paragraph, and tab 4 the general ones. The tests create notes with note(), call settle(), show
 * a tab, and then question the list view and its delegate. The caret is shared state here, since
 * the delegate orders and emphasizes script notes by the paragraph it stands in.
 */
#include "InspectorTestSupport.h"
#include "PlanningPaneTestSupport.h"

#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"
#include "../../../Kit/ScreenGrab.h"

#include "Kit/Binding/BoundTextField.h"
#include "Kit/Binding/BoundTextView.h"
#include "Kit/Lists/BoundPopUpButton.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Lists/SVTableView.h"
#include "Panes/Write/Inspector/WriteNotesController.h"
#include "Panes/Write/Inspector/WriteNotesDelegate.h"

#include "Editor/EditorController.h"
#include "Editor/EditorStoryBible.h"
#include "Model/BaseItem.h"
#include "Model/IntExt.h"
#include "Model/Note.h"
#include "Model/Scene.h"
#include "ObjectStore/ObjectContext.h"
#include "Selection/Selection.h"
#include "Services/ColorExtensions.h"
#include "Services/Constants.h"
#include "Services/Localization.h"
#include "Tree/ItemSplitting.h"

#include <QHeaderView>

using namespace InspectorTestSupport;
using PlanningPaneTestSupport::moveCaret;

namespace {

// A script long enough for several scenes.
WriteWorld::Options withScenes()
{
    WriteWorld::Options options;
    options.pages = 8;
    return options;
}

// Notes are created in the context of the Write pane's description; the revision they belong to is
// passed to Note::create() separately.
ObjectContext &notesContextOf(WriteWorld &world)
{
    return *world.writer()->paneDescription()->context();
}

// The first paragraph after the heading of the scene.
BaseItem &noteParagraphIn(Scene &scene)
{
    // The walk begins with the scene itself and doesn't stop at a hit. The scene is therefore shut
    // out by name, and the test of found keeps the first match from being overwritten by later
    // ones.
    BaseItem *found = nullptr;
    scene.forSelfAndEachDescendant([&](BaseItem &item) {
        if (!found && item.isEditable() && !dynamic_cast<IntExt *>(&item) && &item != &scene)
            found = &item;
    });
    // The function returns a reference and has no way to say "none", so a scene without a
    // paragraph ends the run.
    if (!found)
        qFatal("The scene has no paragraph");
    return *found;
}

// A null item makes a note without a paragraph: a general note, or a script note that has lost its
// scene. The function doesn't settle the world, so callers make all their notes first and settle
// once.
Note *note(WriteWorld &world, BaseItem *item, NoteType type, const QString &title, int createdSecond,
           const QString &content = QString())
{
    Note *made = Note::create(notesContextOf(world), item, &world.controller->revision(), type);
    made->setTitle(title);
    made->setContent(content);
    // Notes made in quick succession could hardly be told apart by age, so each gets a fixed time
    // that differs only in the second. The value must lie between 0 and 59, or the time is
    // invalid.
    made->setCreatedAt(QDateTime(QDate(2026, 1, 1), QTime(12, 0, createdSecond), QTimeZone::utc()));
    return made;
}

// Reloads the list and describes each row as title and creation second, such as "Alpha/2"; a note
// without a title reads "-/4". The second tells apart notes whose titles are alike.
QStringList order(WriteNotesController &pane)
{
    pane.listView()->reload();
    QStringList list;
    for (Note *row : pane.listView()->rows())
        list << (row->title().isEmpty() ? QStringLiteral("-") : row->title()) + QStringLiteral("/")
                    + QString::number(row->createdAt().time().second());
    return list;
}

} // namespace

class WriteNotesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void notesNearTheCaretComeFirstThenByTitleAndAge()
    {
        WriteWorld world(withScenes());
        const std::vector<Scene *> scenes = world.controller->storyBible().allScenes();
        QVERIFY(scenes.size() >= 2);
        BaseItem &one = noteParagraphIn(*scenes[0]);
        BaseItem &two = noteParagraphIn(*scenes[1]);
        note(world, &one, NoteType::scriptNote, QStringLiteral("beta"), 1);
        note(world, &two, NoteType::scriptNote, QStringLiteral("Alpha"), 2);
        note(world, &two, NoteType::scriptNote, QStringLiteral("alpha"), 1);
        note(world, &one, NoteType::scriptNote, QStringLiteral("Alpha"), 3);
        note(world, &two, NoteType::scriptNote, QString(), 4);
        note(world, nullptr, NoteType::generalNote, QStringLiteral("general"), 5);
        world.settle();
        // The caret is set before the pane is shown and again afterwards, when there is a pane to
        // follow it.
        moveCaret(world, two);
        auto &pane = show<WriteNotesController>(world, 3);
        moveCaret(world, two);
        // Notes on the caret's paragraph lead: alpha/1 and Alpha/2. Their titles are equal but for
        // case, so the older one comes first. Alpha/3 and beta/1 from the other paragraph follow
        // by title. The untitled note comes last although it hangs on the caret's paragraph, and
        // the general note isn't listed on this tab.
        QCOMPARE(order(pane), QStringList({"alpha/1", "Alpha/2", "Alpha/3", "beta/1", "-/4"}));
        // Row 0 is alpha/1, on the caret's paragraph; row 2 is Alpha/3, on the other one.
        QVERIFY(pane.notesDelegate()->emphasize(pane.listView()->rows()[0]));
        QVERIFY(!pane.notesDelegate()->emphasize(pane.listView()->rows()[2]));
        moveCaret(world, one);
        // With the caret in the other paragraph the two groups change places, while the untitled
        // note stays at the end.
        QCOMPARE(order(pane), QStringList({"Alpha/3", "beta/1", "alpha/1", "Alpha/2", "-/4"}));
    }

    void whileANoteIsTypedTheCaretDoesNotReorderTheList()
    {
        WriteWorld world(withScenes());
        const std::vector<Scene *> scenes = world.controller->storyBible().allScenes();
        BaseItem &one = noteParagraphIn(*scenes[0]);
        BaseItem &two = noteParagraphIn(*scenes[1]);
        note(world, &one, NoteType::scriptNote, QStringLiteral("one"), 1);
        note(world, &two, NoteType::scriptNote, QStringLiteral("two"), 2);
        world.settle();
        moveCaret(world, one);
        auto &pane = show<WriteNotesController>(world, 3);
        moveCaret(world, one);
        // Taken while the caret and the first note share a paragraph; a reordering would put "two"
        // in front.
        const QStringList before = order(pane);
        world.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(world.window));
        pane.noteContent()->setFocus(Qt::OtherFocusReason);
        // The rule under test holds only while the note's text has the keyboard, so this is made
        // certain before the caret moves.
        QVERIFY(pane.noteContent()->hasFocus());
        moveCaret(world, two);
        QCOMPARE(pane.notesDelegate()->selectedItemInEditor, &one);
        // order() reloads the list itself. An unchanged result thus shows that the delegate kept
        // its old paragraph, and not merely that no reload took place.
        QCOMPARE(order(pane), before);
    }

    void searchingMatchesEveryWordInTheTextOrElseTheTitle_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("listed");
        // An empty search lets every note through, and the list stays in title order.
        QTest::newRow("empty") << QString() << QStringList({"fox only/1", "green fox/3", "red fox/2"});
        // Case and word order don't matter, but every word must occur: "the red fox runs" has
        // both, "a quick fox" lacks "red".
        QTest::newRow("two words in the text") << QStringLiteral("FOX red") << QStringList({"red fox/2"});
        // The green note has no text, so its title is searched in place of it.
        QTest::newRow("a title without text") << QStringLiteral("green") << QStringList({"green fox/3"});
        // The note titled "fox only" has the text "a quick fox". Where there is a text the title
        // isn't consulted, so nothing is found.
        QTest::newRow("a title beside a text") << QStringLiteral("only") << QStringList();
    }
    void searchingMatchesEveryWordInTheTextOrElseTheTitle()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, listed);
        WriteWorld world(withScenes());
        note(world, nullptr, NoteType::generalNote, QStringLiteral("fox only"), 1, QStringLiteral("a quick fox"));
        note(world, nullptr, NoteType::generalNote, QStringLiteral("red fox"), 2, QStringLiteral("the red fox runs"));
        note(world, nullptr, NoteType::generalNote, QStringLiteral("green fox"), 3);
        world.settle();
        auto &pane = show<WriteNotesController>(world, 4);
        QStringList shown;
        // The delegate is asked about each row with the search text passed in directly, so no
        // search field is involved and the order is that of the list.
        for (Note *row : pane.listView()->rows()) {
            if (pane.notesDelegate()->shouldBeShown(row, search))
                shown << row->title() + QStringLiteral("/") + QString::number(row->createdAt().time().second());
        }
        QCOMPARE(shown, listed);
    }

    void goingToANoteMovesTheCaretToItsParagraph()
    {
        WriteWorld world(withScenes());
        const std::vector<Scene *> scenes = world.controller->storyBible().allScenes();
        BaseItem &two = noteParagraphIn(*scenes[1]);
        Note *target = note(world, &two, NoteType::scriptNote, QStringLiteral("target"), 1);
        world.settle();
        // The caret starts in another scene, so reaching the note's paragraph proves a jump.
        moveCaret(world, noteParagraphIn(*scenes[0]));
        auto &pane = show<WriteNotesController>(world, 3);
        selectionOf(world).select(SelectionObjectsCategory::select, SelectionObjectsKind::noteScript,
                                  SelectedObject(static_cast<ManagedObject *>(target)), true);
        // Compared without a settle() in between: the pane must know the selected note as soon as
        // select() returns.
        QCOMPARE(pane.selectedNote(), target);
        const std::vector<Action> actions = pane.notesDelegate()->actions(target);
        QCOMPARE(int(actions.size()), 1);
        QCOMPARE(actions[0].label, loc(LocalizedString::WRITE_NOTES_GO_TO));
        actions[0].action();
        QCOMPARE(world.controller->selection().startItem(), &two);
        // The caret lands at the start of the paragraph, not at some place inside it.
        QCOMPARE(world.controller->selection().startOffset(), qsizetype(0));
        // A general note has no paragraph: going to it does nothing.
        auto &general = show<WriteNotesController>(world, 4);
        QVERIFY(general.notesDelegate()->actions(nullptr).empty());
        general.goToSelectedNote();
        // The caret is still where the script note's action put it.
        QCOMPARE(world.controller->selection().startItem(), &two);
    }

    void aNewNoteTakesTheFocusInTheNoteEditor()
    {
        WriteWorld world(withScenes());
        auto &pane = show<WriteNotesController>(world, 4);
        QVERIFY(pane.pView()->findChildren<QWidget *>().size() > 0);
        // There is no note yet, so there is no title to show. The same label must appear once a
        // note has been created and is selected.
        QVERIFY(pane.bottomTopLabel()->isHidden());
        pane.listView()->create();
        world.settle();
        QVERIFY(pane.selectedNote());
        // The keyboard goes to the note's text and not to its title.
        QCOMPARE(world.window->focusWidget(), static_cast<QWidget *>(pane.noteContent()));
        QVERIFY(!pane.bottomTopLabel()->isHidden());
        QCOMPARE(pane.bottomTopLabel()->toPlainText(), pane.selectedNote()->title());
    }

    void scriptNotesShowTheirSceneOrTheHeadlessText_data()
    {
        QTest::addColumn<QString>("templateName");
        // The text's identifier travels as an int, a type Qt's metatype system knows already, and
        // is cast back to LocalizedString where it is used.
        QTest::addColumn<int>("headless");
        QTest::newRow("screenplay") << QStringLiteral("Screenplay") << int(LocalizedString::WRITE_DOCUMENT_HEADLESS_SCENE);
        QTest::newRow("book") << QStringLiteral("Novel") << int(LocalizedString::WRITE_DOCUMENT_HEADLESS_SECTION);
    }
    void scriptNotesShowTheirSceneOrTheHeadlessText()
    {
        QFETCH(QString, templateName);
        QFETCH(int, headless);
        WriteWorld::Options options;
        options.templateName = templateName;
        WriteWorld world(options);
        Scene *scene = world.controller->storyBible().allScenes().at(0);
        Note *inScene = note(world, &noteParagraphIn(*scene), NoteType::scriptNote, QStringLiteral("in"), 1);
        // A script note without a paragraph has no scene to name, so the headless text takes its
        // place.
        Note *loose = note(world, nullptr, NoteType::scriptNote, QStringLiteral("loose"), 2);
        world.settle();
        auto &pane = show<WriteNotesController>(world, 3);
        const std::optional<QString> heading = scene->heading();
        // The first scene may have no heading, above all in a book. The label is compared only
        // where there is one.
        if (heading && !heading->isEmpty())
            QCOMPARE(pane.notesDelegate()->secondaryLabelValue(inScene), heading);
        QCOMPARE(pane.notesDelegate()->secondaryLabelValue(loose),
                 std::optional<QString>(loc(LocalizedString(headless))));
        QVERIFY(pane.notesDelegate()->smallSecondary(loose));
    }

    // A general note has no second line and no paragraph to go to, so its row is lower and has no
    // gear. A script note names its scene on a second line and offers the way there.
    void rowsAndEmphasisFollowTheNoteType()
    {
        WriteWorld world(withScenes());
        Note *general = note(world, nullptr, NoteType::generalNote, QStringLiteral("g"), 1);
        world.settle();
        auto &generalPane = show<WriteNotesController>(world, 4);
        QCOMPARE(generalPane.notesDelegate()->rowHeight(), 28.0);
        // The height given by the delegate must also reach the table, whose vertical header sets
        // the real height of the rows.
        QCOMPARE(generalPane.listView()->tableView->verticalHeader()->defaultSectionSize(), 28);
        // A general note is emphasized although it hangs on no paragraph that could match the
        // caret.
        QVERIFY(generalPane.notesDelegate()->emphasize(general));
        QCOMPARE(generalPane.notesDelegate()->secondaryLabelValue(general), std::nullopt);
        QVERIFY(!generalPane.notesDelegate()->showActionsGear());
        auto &scriptPane = show<WriteNotesController>(world, 3);
        QCOMPARE(scriptPane.notesDelegate()->rowHeight(), 36.0);
        QCOMPARE(scriptPane.listView()->tableView->verticalHeader()->defaultSectionSize(), 36);
        QVERIFY(scriptPane.notesDelegate()->showActionsGear());
    }

    void noteColoursComeFromTheTextPalette()
    {
        const QList<QColor> palette = colors(CGColorSet::textColors);
        QCOMPARE(WriteNotesDelegate::paletteColor(2), palette[2]);
        // An index outside the palette falls back to the first colour. Both edges are tried: -1
        // just below the range, and the palette's size, the first index past its end.
        QCOMPARE(WriteNotesDelegate::paletteColor(-1), palette[0]);
        QCOMPARE(WriteNotesDelegate::paletteColor(palette.size()), palette[0]);
        WriteWorld world(withScenes());
        auto &pane = show<WriteNotesController>(world, 4);
        // The menu has one entry for each colour name, in the same order, so an entry's index can
        // serve as the colour's index.
        QCOMPARE(pane.popupColor()->count(), colorNames().size());
        QCOMPARE(pane.popupColor()->itemText(1), colorNames()[1]);
    }

    void screens()
    {
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            // Set before the world is built and released after it is gone, so both tabs are
            // pictured under one appearance.
            ApplicationAppearance look(appearance);
            WriteWorld world(withScenes());
            const std::vector<Scene *> scenes = world.controller->storyBible().allScenes();
            // Each tab gets one note with text and one without, so both kinds of row are in the
            // pictures.
            note(world, &noteParagraphIn(*scenes[0]), NoteType::scriptNote, QStringLiteral("Check the alibi"), 1,
                 QStringLiteral("Does the timing hold?"));
            note(world, &noteParagraphIn(*scenes[1]), NoteType::scriptNote, QStringLiteral("Music cue"), 2);
            note(world, nullptr, NoteType::generalNote, QStringLiteral("Themes"), 3, QStringLiteral("Trust, debt."));
            note(world, nullptr, NoteType::generalNote, QStringLiteral("Research"), 4);
            world.settle();
            const QString suffix = appearance == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
            // The returned pane isn't needed, as the picture is taken from the inspector's parent
            // view.
            show<WriteNotesController>(world, 3);
            world.settle();
            QVERIFY(!saveScreen(*world.writer()->inspectorParentView(), QStringLiteral("inspector-script-notes-") + suffix).isEmpty());
            show<WriteNotesController>(world, 4);
            world.settle();
            QVERIFY(!saveScreen(*world.writer()->inspectorParentView(), QStringLiteral("inspector-general-notes-") + suffix).isEmpty());
        }
    }
};

// As the class is declared in this .cpp file, moc's output has to be included after it.
STORVANE_QTEST(WriteNotesTest)

#include "WriteNotesTest.moc"
