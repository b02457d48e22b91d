/*
 * Checks what the insertion commands leave behind: new paragraphs, replacements of the caret's
 * item, figures, tables of contents, dual dialogues, alternative texts, page breaks and notes.
 * Commands act on the selection, so a test opens a script, sets the caret, runs the command, calls
 * settle and then compares a text dump of the tree with the expected lines. Undo and redo are
 * checked against dumps or object snapshots taken before and after the command. Several tests also
 * validate the tree, and the last ones repair it as a whole to show that nothing was left to
 * repair.
 */
#include "EditingTestSupport.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorRevisions.h"
#include "Editor/NotchKind.h"
#include "Model/BaseItem.h"
#include "Model/Image.h"
#include "Model/Note.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Package/PackageManager.h"
#include "Selection/Selection.h"
#include "support/ObjectSnapshot.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <vector>

#include <gtest/gtest.h>

using namespace EditingTestSupport;

namespace {

class InsertionTest : public EditingFixture
{
protected:
    // A fatal failure here keeps GoogleTest from running the test body, which could not write its
    // picture files without the directory.
    void SetUp() override { ASSERT_TRUE(files.isValid()); }

    // The lines of the script dump for the first scene's paragraphs only.
    static QString paragraphs(const EditorController &controller)
    {
        // Skipping empty parts drops only the piece behind the final line break. An empty
        // paragraph is kept, because its line still holds the type name and a blank, as in
        // "general ".
        QStringList lines = script(controller).split(u'\n', Qt::SkipEmptyParts);
        lines.removeFirst(); // the root
        return lines.join(u'\n');
    }

    // Writes the picture under the same name on each call and returns its path. The check is an
    // EXPECT because GoogleTest's fatal assertions cannot be used in a function that returns a
    // value.
    QString smallPng()
    {
        QImage image(4, 3, QImage::Format_ARGB32);
        image.fill(Qt::red);
        const QString path = files.filePath(QStringLiteral("small.png"));
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // GoogleTest makes a new fixture for each test, so each one gets its own directory, which
    // QTemporaryDir deletes together with its files when the fixture goes.
    QTemporaryDir files;
};

// --- The insertion place

struct PlaceCase
{
    const char *name;
    int paragraph;    // which general paragraph holds the caret
    qsizetype offset; // where in it
    QString expected; // the scene's paragraphs afterwards
};

TEST_F(InsertionTest, insertEmptyPutsTheItemAtTheCaretPlace)
{
    // "First paragraph." has 16 characters, so offset 16 is its end. The first two rows reach the
    // same tree from either side of the gap between the paragraphs. At offset 6 the text is split
    // into "First " and "paragraph.", with the blank kept in the first half.
    const PlaceCase cases[] = {
        {"at the end: after", 0, 16,
         QStringLiteral("scene\nintExt INT. INT. KITCHEN - DAY\ngeneral First paragraph.\ngeneral \ngeneral Second one here.\n"
                        "statement\npersona ANNA\ndialog Hello there.")},
        {"at the start: before", 1, 0,
         QStringLiteral("scene\nintExt INT. INT. KITCHEN - DAY\ngeneral First paragraph.\ngeneral \ngeneral Second one here.\n"
                        "statement\npersona ANNA\ndialog Hello there.")},
        {"inside: between the halves", 0, 6,
         QStringLiteral("scene\nintExt INT. INT. KITCHEN - DAY\ngeneral First \ngeneral \ngeneral paragraph.\n"
                        "general Second one here.\nstatement\npersona ANNA\ndialog Hello there.")},
    };
    for (const PlaceCase &row : cases) {
        SCOPED_TRACE(row.name);
        // Each row opens a script of its own, so its expected lines do not depend on what the rows
        // before it inserted.
        EditorController &controller = openScript();
        caretAt(controller, nth(controller, ItemType::general, row.paragraph), row.offset);
        controller.insertion().insertEmpty(ItemType::general, std::nullopt);
        settle();
        EXPECT_EQ(paragraphs(controller).toStdString(), row.expected.toStdString());
        // The caret string is the item's text, a bar and the two offsets. Nothing stands before
        // the bar because the caret is in the new, empty item.
        EXPECT_EQ(caret(controller), QStringLiteral("|0-0"));
        EXPECT_TRUE(controller.rootItem().validate().ok());
    }
}

TEST_F(InsertionTest, anEmptyParentheticalHoldsItsParentheses)
{
    EditorController &controller = openScript();
    // Offset 4 is the end of "ANNA", so the parenthetical is asked for between the cue and its
    // dialogue.
    caretAt(controller, nth(controller, ItemType::persona), 4);
    controller.insertion().insertEmpty(ItemType::parenthetical, std::nullopt);
    settle();
    EXPECT_EQ(textOf(nth(controller, ItemType::parenthetical)), QStringLiteral("()"));
    EXPECT_EQ(controller.selection().startItem(), &nth(controller, ItemType::parenthetical));
}

TEST_F(InsertionTest, insertEmptyIsOneUndoStepThatRestoresTheCaret)
{
    EditorController &controller = openScript();
    const QString before = script(controller);
    caretAt(controller, nth(controller, ItemType::general, 0), 6);
    controller.insertion().insertEmpty(ItemType::general, std::nullopt);
    settle();
    // Without a visible change the comparison after undo would hold even if the command had done
    // nothing, so the test stops here in that case.
    ASSERT_NE(script(controller), before);
    const QString after = script(controller);
    controller.undo();
    settle();
    EXPECT_EQ(script(controller), before);
    // Undo joins the two halves again and puts the caret back at offset 6, where it stood before
    // the command ran.
    EXPECT_EQ(caret(controller), QStringLiteral("First paragraph.|6-6"));
    controller.redo();
    settle();
    EXPECT_EQ(script(controller), after);
}

TEST_F(InsertionTest, nothingIsInsertedInAnOldRevision)
{
    EditorController &controller = openScript(kitchenScene(), QStringLiteral("Screenplay"), {}, 1);
    // Moves the window to the first revision before anything is tried; the commands below must
    // then leave the script as it is.
    controller.set(controller.revisions().firstRevision());
    settle();
    const QString before = script(controller);
    caretAt(controller, nth(controller, ItemType::general, 0), 0);
    controller.insertion().insertEmpty(ItemType::general, std::nullopt);
    // A replacement that is refused because of the revision still reports success. This differs
    // from a kind that cannot replace a paragraph, which gives an error, so ok() alone does not
    // tell whether the script changed.
    EXPECT_TRUE(controller.insertion().destroySelectedItemAndReplaceWith(ItemType::dialog, QStringLiteral("Dialogue"),
                                                             std::nullopt, false)
                    .ok());
    controller.insertion().addAlt();
    // The page break command has no result object, so a null note is its sign that nothing was
    // inserted.
    EXPECT_EQ(controller.insertion().insertPageBreak(), nullptr);
    settle();
    EXPECT_EQ(script(controller), before);
}

TEST_F(InsertionTest, caretPositionAllowsTextOnlyInAnItemWithText)
{
    EditorController &controller = openScript();
    caretAt(controller, nth(controller, ItemType::general, 0), 0);
    EXPECT_TRUE(controller.insertion().caretPositionIsAllowedToInsertText());
    ASSERT_TRUE(controller.insertion().destroySelectedItemAndReplaceWith(ItemType::figure, QStringLiteral("Figure"), smallPng(),
                                                             true)
                    .ok());
    settle();
    // After the replacement the selection starts at the figure itself, an item without text to
    // type into, and that is why the answer changes from true to false.
    EXPECT_EQ(controller.selection().startItem()->type(), ItemType::figure);
    EXPECT_FALSE(controller.insertion().caretPositionIsAllowedToInsertText());
}

// --- Replacing the caret item

TEST_F(InsertionTest, aTextKindReplacesTheCaretItemBeforeIt)
{
    struct Case
    {
        const char *name;
        ItemType type;
        QString templateItem;
        QString expected; // the line of the new item
    };
    // The expected field is a whole line of the dump: type, blank, text. The cue's line therefore
    // ends in a blank, and the parenthetical's line shows its brackets. A transition is a general
    // item like the paragraph it replaces, so its type does not tell them apart; the check of
    // templateItem below does.
    const Case cases[] = {
        {"character cue", ItemType::persona, QStringLiteral("Character"), QStringLiteral("persona ")},
        {"dialogue", ItemType::dialog, QStringLiteral("Dialogue"), QStringLiteral("dialog ")},
        {"parenthetical", ItemType::parenthetical, QStringLiteral("Parenthetical"), QStringLiteral("parenthetical ()")},
        {"transition", ItemType::general, QStringLiteral("Transition"), QStringLiteral("general ")},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EditorController &controller = openScript();
        BaseItem &second = nth(controller, ItemType::general, 1);
        // The caret stands inside a paragraph with text, and the paragraph is replaced all the
        // same, text included. Figures and dual dialogues behave differently and keep such a
        // paragraph.
        caretAt(controller, second, 3);
        ASSERT_TRUE(controller.insertion().destroySelectedItemAndReplaceWith(row.type, row.templateItem, std::nullopt, false).ok());
        settle();
        const QStringList lines = paragraphs(controller).split(u'\n');
        EXPECT_TRUE(lines.contains(row.expected)) << paragraphs(controller).toStdString();
        EXPECT_FALSE(lines.contains(QStringLiteral("general Second one here.")));
        EXPECT_EQ(lines.value(2), QStringLiteral("general First paragraph.")) << "the paragraph before stays";
        EXPECT_TRUE(second.removedFromContext());
        BaseItem *caretItem = controller.selection().startItem();
        // Fatal, because the pointer is used in the next check.
        ASSERT_NE(caretItem, nullptr);
        EXPECT_EQ(caretItem->templateItem(), row.templateItem);
        EXPECT_TRUE(controller.rootItem().validate().ok());
    }
}

TEST_F(InsertionTest, theTemplateItemTheCaretItemHasAlreadyChangesNothing)
{
    EditorController &controller = openScript();
    caretAt(controller, nth(controller, ItemType::general, 0), 0);
    const QString before = script(controller);
    EXPECT_TRUE(controller.insertion().destroySelectedItemAndReplaceWith(ItemType::general, QStringLiteral("General"), std::nullopt,
                                                             false)
                    .ok());
    settle();
    EXPECT_EQ(script(controller), before);
}

TEST_F(InsertionTest, kindsThatCannotReplaceAParagraphAreRefused)
{
    EditorController &controller = openScript();
    caretAt(controller, nth(controller, ItemType::general, 0), 0);
    const QString before = script(controller);
    // For these kinds the command returns an error with a message instead of the quiet success it
    // gives in an old revision, and the script must be the same afterwards.
    for (ItemType type : {ItemType::scene, ItemType::titlePage, ItemType::image, ItemType::root, ItemType::statement}) {
        SCOPED_TRACE(caseName(type).toStdString());
        const Result<void, Failure> result =
            controller.insertion().destroySelectedItemAndReplaceWith(type, QStringLiteral("X"), std::nullopt, false);
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.error().message().startsWith(QStringLiteral("Item not recognized")));
    }
    settle();
    EXPECT_EQ(script(controller), before);
}

TEST_F(InsertionTest, aFigureFromAPictureFileKeepsANonEmptyCaretItem)
{
    EditorController &controller = openScript();
    BaseItem &first = nth(controller, ItemType::general, 0);
    caretAt(controller, first, 3);
    ASSERT_TRUE(controller.insertion().destroySelectedItemAndReplaceWith(ItemType::figure, QStringLiteral("Figure"), smallPng(),
                                                             false)
                    .ok());
    settle();
    BaseItem &figure = nth(controller, ItemType::figure);
    // The caret was inside the text at offset 3, yet the figure follows the whole paragraph as its
    // next sibling, and the paragraph stays in the document.
    EXPECT_EQ(figure.previous(), &first);
    EXPECT_FALSE(first.removedFromContext());
    // The figure does not hold the picture itself: its first child is the image item. The cast
    // gives null for an item of another class, which the next check catches before the url is
    // read.
    auto *image = dynamic_cast<Image *>(figure.firstChild());
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->url().endsWith(QStringLiteral(".png")));
    // The image's url is relative to the package's assets directory, so the two are joined before
    // the test asks whether the picture's file is there.
    EXPECT_TRUE(QFile::exists(controller.packageManager().assetsUrl() + u'/' + image->url()));
    EXPECT_EQ(controller.selection().startItem(), &figure);
}

TEST_F(InsertionTest, aFigureAtAnEmptyItemTakesItsPlace)
{
    EditorController &controller = openScript();
    BaseItem &second = nth(controller, ItemType::general, 1);
    // Emptied first, because only a caret item without text gives up its place to a figure; the
    // test above shows that one with text stays.
    setText(second, QString());
    caretAt(controller, second, 0);
    ASSERT_TRUE(controller.insertion().destroySelectedItemAndReplaceWith(ItemType::figure, QStringLiteral("Figure"), smallPng(),
                                                             true)
                    .ok());
    settle();
    // Either way of being gone is accepted: removed from the object context, or just no longer
    // attached to the tree.
    EXPECT_TRUE(second.removedFromContext() || !second.attached());
    // With the empty item gone, the figure comes directly after the first paragraph.
    EXPECT_EQ(nth(controller, ItemType::figure).previous(), &nth(controller, ItemType::general, 0));
}

TEST_F(InsertionTest, aFileThatIsNoPictureIsAnErrorAndCreatesNothing)
{
    EditorController &controller = openScript();
    caretAt(controller, nth(controller, ItemType::general, 0), 0);
    const QString before = script(controller);
    QFile text(files.filePath(QStringLiteral("notes.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is no picture");
    text.close();
    // Three ways to have no picture: no path at all, a file that exists but holds plain text, and
    // a path without a file. The text file is named like a PNG, so a check of the name alone would
    // not catch it.
    const std::optional<QString> inputs[] = {std::nullopt, text.fileName(), files.filePath(QStringLiteral("missing.png"))};
    for (const std::optional<QString> &file : inputs) {
        SCOPED_TRACE(file.value_or(QStringLiteral("<none>")).toStdString());
        const Result<void, Failure> result =
            controller.insertion().destroySelectedItemAndReplaceWith(ItemType::figure, QStringLiteral("Figure"), file, true);
        EXPECT_FALSE(result.ok());
        EXPECT_FALSE(result.error().message().isEmpty());
    }
    settle();
    EXPECT_EQ(script(controller), before);
}

TEST_F(InsertionTest, aTableOfContentsGoesBeforeTheCaretItemWithItsTitle)
{
    EditorController &controller = openScript();
    BaseItem &first = nth(controller, ItemType::general, 0);
    caretAt(controller, first, 0);
    controller.insertion().insertTOC();
    settle();
    // The container holds two children in a fixed order: a general item with the title, then the
    // table itself. The caret goes into the title, whose text must not be empty.
    BaseItem &container = nth(controller, ItemType::tocContainer);
    ASSERT_NE(container.firstChild(), nullptr);
    EXPECT_EQ(container.firstChild()->type(), ItemType::general);
    ASSERT_NE(container.firstChild()->next(), nullptr);
    EXPECT_EQ(container.firstChild()->next()->type(), ItemType::toc);
    // The paragraph at the caret has text and is kept, so the command adds the container without
    // replacing anything.
    EXPECT_FALSE(first.removedFromContext());
    EXPECT_EQ(controller.selection().startItem(), container.firstChild());
    EXPECT_FALSE(textOf(*container.firstChild()).isEmpty());
    EXPECT_TRUE(controller.rootItem().validate().ok());
}

TEST_F(InsertionTest, aDualDialogueStartsWithAnEmptyCueUnderTheCaret)
{
    EditorController &controller = openScript();
    BaseItem &second = nth(controller, ItemType::general, 1);
    caretAt(controller, second, 2);
    ASSERT_TRUE(controller.insertion().destroySelectedItemAndReplaceWith(ItemType::dualStatement, QStringLiteral("Dual Dialogue"),
                                                             std::nullopt, false)
                    .ok());
    settle();
    BaseItem &dual = nth(controller, ItemType::dualStatement);
    EXPECT_EQ(dual.childrenCount(), 2);
    // The first child of the dual dialogue is its first column, and the first child of that column
    // is the cue, so the caret is ready for the name of the first speaker.
    EXPECT_EQ(controller.selection().startItem(), dual.firstChild()->firstChild());
    EXPECT_EQ(controller.selection().startItem()->type(), ItemType::persona);
    EXPECT_FALSE(second.removedFromContext()) << "a paragraph with text stays";
    EXPECT_TRUE(controller.rootItem().validate().ok());
}

TEST_F(InsertionTest, eachReplacementIsUndoneAndRedoneAsOneStep)
{
    struct Case
    {
        const char *name;
        ItemType type;
        QString templateItem;
        bool withPicture;
    };
    // One row for each way a replacement can go: a text kind takes the place of the paragraph, a
    // figure also needs a picture file, and the last two build containers with items of their own.
    const Case cases[] = {
        {"dialogue", ItemType::dialog, QStringLiteral("Dialogue"), false},
        {"figure", ItemType::figure, QStringLiteral("Figure"), true},
        {"table of contents", ItemType::tocContainer, QStringLiteral("TocContainer"), false},
        {"dual dialogue", ItemType::dualStatement, QStringLiteral("Dual Dialogue"), false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EditorController &controller = openScript();
        const QString before = script(controller);
        caretAt(controller, nth(controller, ItemType::general, 1), 4);
        // Only the figure row gets a file; for the other kinds the argument stays empty.
        const std::optional<QString> file = row.withPicture ? std::optional<QString>(smallPng()) : std::nullopt;
        ASSERT_TRUE(controller.insertion().destroySelectedItemAndReplaceWith(row.type, row.templateItem, file, true).ok());
        settle();
        const QString after = script(controller);
        ASSERT_NE(after, before);
        controller.undo();
        settle();
        EXPECT_EQ(script(controller).toStdString(), before.toStdString());
        // A single undo must bring back both the script and the caret at offset 4, also in the
        // dialogue row, where the paragraph that held the caret had been replaced.
        EXPECT_EQ(caret(controller), QStringLiteral("Second one here.|4-4"));
        controller.redo();
        settle();
        EXPECT_EQ(script(controller).toStdString(), after.toStdString());
        EXPECT_TRUE(controller.rootItem().validate().ok());
    }
}

// --- Alternative texts

TEST_F(InsertionTest, anItemHoldsAtMostNineAlternatives)
{
    EditorController &controller = openScript();
    BaseItem &first = nth(controller, ItemType::general, 0);
    caretAt(controller, first, 4);
    // More calls than there is room for. The paragraph's own text counts as the first alternative,
    // so eight calls bring the number from 1 to 9 and the other four must add nothing.
    for (int step = 0; step < 12; ++step) {
        controller.insertion().addAlt();
        settle();
    }
    EXPECT_EQ(first.amountOfAlts(), 9);
    EXPECT_EQ(textOf(first), QString()) << "the new alternative is current and empty";
    EXPECT_EQ(caret(controller), QStringLiteral("|0-0"));
}

TEST_F(InsertionTest, removeAltGivesWayToTheNeighbourAndKeepsALoneText)
{
    EditorController &controller = openScript();
    BaseItem &first = nth(controller, ItemType::general, 0);
    caretAt(controller, first, 0);
    // A paragraph with a single text has no neighbour to fall back on, so this call must leave
    // both the text and the count of 1 alone.
    controller.insertion().removeAlt();
    settle();
    EXPECT_EQ(textOf(first), QStringLiteral("First paragraph."));
    EXPECT_EQ(first.amountOfAlts(), 1);

    controller.insertion().addAlt();
    settle();
    ASSERT_EQ(first.amountOfAlts(), 2);
    // The alternative just added is current and empty, so this call removes the empty one and the
    // paragraph's first text becomes current again.
    controller.insertion().removeAlt();
    settle();
    EXPECT_EQ(textOf(first), QStringLiteral("First paragraph."));
    EXPECT_EQ(first.amountOfAlts(), 1);
    controller.undo();
    settle();
    // Undo takes back only the removal: the count is 2 again, not the 1 from before addAlt.
    EXPECT_EQ(first.amountOfAlts(), 2);
}

// --- Notes

TEST_F(InsertionTest, aPageBreakOnTheLastParagraphMakesAnEmptyOneAfterIt)
{
    EditorController &controller = openScript();
    BaseItem &dialogue = nth(controller, ItemType::dialog);
    // The dialogue is the last paragraph of the script, so the caret has no following paragraph to
    // move to and the command must make one, a general item.
    caretAt(controller, dialogue, 0);
    Note *note = controller.insertion().insertPageBreak();
    settle();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(dialogue.hasPageBreak());
    BaseItem *caretItem = controller.selection().startItem();
    ASSERT_NE(caretItem, nullptr);
    EXPECT_NE(caretItem, &dialogue);
    EXPECT_EQ(textOf(*caretItem), QString());
    EXPECT_EQ(caretItem->type(), ItemType::general);

    caretAt(controller, dialogue, 0);
    // The dialogue already has its page break, so a second request for the same paragraph returns
    // null.
    EXPECT_EQ(controller.insertion().insertPageBreak(), nullptr);
}

TEST_F(InsertionTest, aPageBreakInTheMiddleMovesTheCaretToTheNextParagraph)
{
    EditorController &controller = openScript();
    BaseItem &first = nth(controller, ItemType::general, 0);
    caretAt(controller, first, 3);
    ASSERT_NE(controller.insertion().insertPageBreak(), nullptr);
    settle();
    // A paragraph follows here, so the caret moves to its start, offset 0, although it stood at
    // offset 3 in the paragraph before.
    EXPECT_EQ(caret(controller), QStringLiteral("Second one here.|0-0"));
}

TEST_F(InsertionTest, theNoteCommandsMakeNotesOfTheirType)
{
    EditorController &controller = openScript();
    BaseItem &first = nth(controller, ItemType::general, 0);
    caretAt(controller, first, 0);
    // Within this test the local name hides the script function that the other tests use for the
    // dump.
    Note *script = controller.insertion().insertScriptNote();
    Note *attribute = controller.insertion().insertAttribute();
    Note *general = controller.insertion().insertGeneralNote();
    controller.insertion().insertLabel();
    settle();
    ASSERT_TRUE(script && attribute && general);
    EXPECT_EQ(script->type(), qint64(NoteType::scriptNote));
    EXPECT_EQ(script->item(), &first);
    EXPECT_EQ(attribute->type(), qint64(NoteType::attribute));
    EXPECT_EQ(general->type(), qint64(NoteType::generalNote));
    // A general note belongs to no item, even though the caret was in a paragraph when it was
    // made.
    EXPECT_EQ(general->item(), nullptr);
    // The four commands together leave one script note at the paragraph, so the other kinds do not
    // count as script notes.
    EXPECT_EQ(first.allScriptNotes().size(), 1u);
}

} // namespace

// A new item is repaired where it went, not by a repair of the whole tree: for each kind the tree it
// leaves is one that a repair from the root no longer changes, also where the item's container must
// change shape (a cue starts a speech, a heading splits the scene, a parenthetical takes its brackets),
// and the other scenes are as they were.
TEST_F(InsertionTest, aNewItemLeavesATreeThatAWholeRepairKeeps)
{
    struct KindCase
    {
        const char *name;
        ItemType kind;
        int paragraph;    // which general paragraph holds the caret
        qsizetype offset; // where in it
    };
    // Offset 16 is the end of "First paragraph.", and offset 6 in "Second one here." lies right
    // behind its first word, so the rows cover insertion both behind a paragraph and inside one.
    const KindCase cases[] = {
        {"an action paragraph at the end of one", ItemType::general, 0, 16},
        {"an action paragraph inside one", ItemType::general, 1, 6},
        {"a cue", ItemType::persona, 0, 16},
        {"a parenthetical", ItemType::parenthetical, 1, 6},
        {"a scene heading", ItemType::intExt, 0, 16},
    };
    // Appends a second scene to the kitchen scene, so that the script has a part which an
    // insertion in the first scene must not touch.
    const std::vector<Paragraph> twoScenes = [] {
        std::vector<Paragraph> paragraphs = kitchenScene();
        paragraphs.push_back({ItemType::scene, std::nullopt,
                              {{ItemType::intExt, QStringLiteral("EXT. GARDEN - NIGHT")},
                               {ItemType::general, QStringLiteral("Rain on the leaves.")}}});
        return paragraphs;
    }();
    for (const KindCase &row : cases) {
        SCOPED_TRACE(row.name);
        EditorController &controller = openScript(twoScenes);
        const QString before = script(controller);
        // Cuts the dump from its last "scene" line to the end, which is the whole garden scene.
        // This relies on no paragraph of that scene containing the word "scene", since a later
        // match would cut it short.
        const QString lastScene = before.mid(before.lastIndexOf(QStringLiteral("scene")));
        caretAt(controller, nth(controller, ItemType::general, row.paragraph), row.offset);
        controller.insertion().insertEmpty(row.kind, std::nullopt);
        settle();
        const QString after = script(controller);
        ASSERT_NE(after, before);
        EXPECT_TRUE(controller.rootItem().validate().ok());
        // Compares only the end of the dump, because the lines in front of it differ from row to
        // row; the heading row even puts another scene there.
        EXPECT_TRUE(after.endsWith(lastScene)) << "the other scene is untouched";
        controller.rootItem().repair();
        // The dump was taken before the repair, so anything the insertion had left for a whole
        // repair to change would show as a difference here.
        EXPECT_EQ(script(controller).toStdString(), after.toStdString());
    }
}

// Return at the end of the first column's speech while the second column is written, then a kind that
// is no speech (the insertor's next paragraph), then "Dual Dialogue" chosen for it: the new paragraph,
// and the dual dialogue made of it, follow the whole block; its two columns stay side by side with
// their words. Each step is one undo step.
TEST_F(InsertionTest, aParagraphAfterAWrittenFirstColumnFollowsTheWholeDualDialogue)
{
    const std::vector<Paragraph> paragraphs{Paragraph{
        ItemType::scene, std::nullopt,
        {
            {ItemType::intExt, QStringLiteral("INT. KITCHEN - DAY")},
            {ItemType::dualStatement, std::nullopt,
             {{ItemType::statement, std::nullopt,
               {{ItemType::persona, QStringLiteral("ADAM")}, {ItemType::dialog, QStringLiteral("Hi there.")}}},
              {ItemType::statement, std::nullopt,
               {{ItemType::persona, QStringLiteral("EVE")}, {ItemType::dialog, QStringLiteral("Hello you.")}}}}},
            {ItemType::general, QStringLiteral("She leaves.")},
        }}};
    // The block's lines as they must stay. The checks look for them with the new lines directly
    // behind, so a paragraph that landed in a column, or split the block, does not match.
    const QString written = QStringLiteral("dualStatement\nstatement\npersona ADAM\ndialog Hi there.\n"
                                           "statement\npersona EVE\ndialog Hello you.\n");
    const struct
    {
        const char *name;
        ItemType kind;
        // The heading row's text has no line break at its end, so whatever the heading's line goes
        // on with is accepted.
        QString next; // the script's lines for the new paragraph
    } cases[] = {
        {"a cue", ItemType::persona, QStringLiteral("statement\npersona \n")},
        {"an action paragraph", ItemType::general, QStringLiteral("general \n")},
        {"a scene heading", ItemType::intExt, QStringLiteral("scene\nintExt ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EditorController &controller = openScript(paragraphs);
        // Runs before the first snapshot is taken, so the margins already belong to the state that
        // the second undo has to reach.
        controller.rootItem().assignDefaultMarginsRec();
        // "Hi there." has nine characters, so the caret is at the end of the first column's
        // dialogue, with the second column still to come.
        caretAt(controller, nth(controller, ItemType::dialog, 0), 9);
        const QStringList original = objectSnapshot(*controller.objectContext());

        controller.insertion().insertEmpty(c.kind, std::nullopt);
        settle();
        const QString inserted = script(controller);
        EXPECT_TRUE(inserted.contains(written + c.next)) << inserted.toStdString();
        EXPECT_EQ(controller.selection().startItem()->type(), c.kind);
        const QStringList afterInsert = objectSnapshot(*controller.objectContext());

        // The caret is still in the paragraph just inserted, so this call turns that paragraph
        // into the second dual dialogue.
        ASSERT_TRUE(controller.insertion()
                        .destroySelectedItemAndReplaceWith(ItemType::dualStatement, QStringLiteral("Dual Dialogue"),
                                                           std::nullopt, false)
                        .ok());
        settle();
        const QString dual = script(controller);
        // The same lines are expected for all three rows. For the heading row this means that the
        // scene it had opened is gone again, since the new block follows the old one directly.
        EXPECT_TRUE(dual.contains(written + QStringLiteral("dualStatement\nstatement\npersona \nstatement\npersona \n")))
            << dual.toStdString();
        EXPECT_TRUE(dual.endsWith(QStringLiteral("general She leaves.\n"))) << dual.toStdString();
        // Number 1, because the block that was there from the start is number 0.
        BaseItem &made = nth(controller, ItemType::dualStatement, 1);
        EXPECT_EQ(controller.selection().startItem(), made.firstChild()->firstChild());
        EXPECT_TRUE(controller.rootItem().validate().ok());
        controller.rootItem().repair();
        EXPECT_EQ(script(controller).toStdString(), dual.toStdString()) << "a whole repair changes nothing";
        // Taken after the repair, which must have changed nothing; the two redos at the end are
        // compared with this state.
        const QStringList afterDual = objectSnapshot(*controller.objectContext());

        // Goes back one step at a time: the first undo leaves the inserted paragraph, the second
        // gives the script as it was opened. Two redos in a row must then lead to the finished
        // block.
        controller.undo();
        settle();
        EXPECT_EQ(objectSnapshot(*controller.objectContext()), afterInsert);
        controller.undo();
        settle();
        EXPECT_EQ(objectSnapshot(*controller.objectContext()), original);
        controller.redo();
        controller.redo();
        settle();
        EXPECT_EQ(objectSnapshot(*controller.objectContext()), afterDual);
    }
}

// The first column only named, the second written: Return after the cue gives an empty speech in the
// column, and a kind that is no speech chosen for it in the insertor puts that paragraph after the
// whole block, which keeps both columns. One undo step gives the speech back.
TEST_F(InsertionTest, anEmptySpeechOfANamedFirstColumnTurnedIntoAnotherKindFollowsTheBlock)
{
    // The first column has a cue but no dialogue, while the second column is complete, so a speech
    // started behind ADAM lies in the middle of the block.
    const std::vector<Paragraph> paragraphs{Paragraph{
        ItemType::scene, std::nullopt,
        {
            {ItemType::intExt, QStringLiteral("INT. KITCHEN - DAY")},
            {ItemType::dualStatement, std::nullopt,
             {{ItemType::statement, std::nullopt, {{ItemType::persona, QStringLiteral("ADAM")}}},
              {ItemType::statement, std::nullopt,
               {{ItemType::persona, QStringLiteral("EVE")}, {ItemType::dialog, QStringLiteral("Hello you.")}}}}},
            {ItemType::general, QStringLiteral("She leaves.")},
        }}};
    // ADAM's cue is followed at once by the second column, so an empty speech left behind in the
    // first column would break the match.
    const QString named = QStringLiteral("dualStatement\nstatement\npersona ADAM\n"
                                         "statement\npersona EVE\ndialog Hello you.\n");
    const struct
    {
        const char *name;
        ItemType kind;
        QString templateItem;
        QString next; // the script's lines for the turned paragraph
    } cases[] = {
        {"an action paragraph", ItemType::general, QStringLiteral("General"), QStringLiteral("general \n")},
        {"a cue", ItemType::persona, QStringLiteral("Character"), QStringLiteral("statement\npersona \n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EditorController &controller = openScript(paragraphs);
        controller.rootItem().assignDefaultMarginsRec();
        // Offset 4 is the end of "ADAM".
        caretAt(controller, nth(controller, ItemType::persona, 0), 4);
        controller.insertion().insertEmpty(ItemType::dialog, QStringLiteral("Dialogue"));
        settle();
        // Taken with the empty speech in place, so the undo at the end must return to this state
        // and not to the script as it was opened.
        const QStringList speech = objectSnapshot(*controller.objectContext());
        ASSERT_TRUE(controller.insertion().destroySelectedItemAndReplaceWith(c.kind, c.templateItem, std::nullopt, false).ok());
        settle();
        const QString turned = script(controller);
        // The turned paragraph must stand exactly between the block and "She leaves.", with no
        // other item on either side.
        EXPECT_TRUE(turned.contains(named + c.next + QStringLiteral("general She leaves.\n"))) << turned.toStdString();
        EXPECT_EQ(controller.selection().startItem()->type(), c.kind);
        EXPECT_TRUE(controller.rootItem().validate().ok());
        controller.rootItem().repair();
        EXPECT_EQ(script(controller).toStdString(), turned.toStdString()) << "a whole repair changes nothing";
        controller.undo();
        settle();
        EXPECT_EQ(objectSnapshot(*controller.objectContext()), speech);
    }
}
