/*
 * Runs an editor on small scripts and checks how paragraphs change kind, singly, across a
 * selection or in bulk. A test opens a script, places the caret or a selection, calls transform(),
 * transformOrInsert() or bulkTransform() and compares a text dump of the item tree. The dump has a
 * line per item, kind first and then text, so a new scene or statement shows as an extra line.
 * Template item names are not in it and are read from the items. After an edit, settle() runs
 * before the dump is read.
 */
#include "EditingTestSupport.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorRevisions.h"
#include "Editor/NotchKind.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/Note.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Selection/Selection.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"

#include <gtest/gtest.h>

using namespace EditingTestSupport;

namespace {

class TransformTest : public EditingFixture
{
protected:
    // Returns the first item with exactly this name. An unknown name throws, so a misspelt one
    // fails the test at once. The reference shares no ownership: the item has to be kept alive by
    // another shared_ptr.
    static TemplateItem &templateItem(EditorController &controller, const QString &name)
    {
        for (const std::shared_ptr<TemplateItem> &item : controller.pageQueries().templateItems())
            if (item->name == name)
                return *item;
        throw std::runtime_error("no such template item");
    }
    static std::string lines(const EditorController &controller) { return script(controller).toStdString(); }
};

// The texts are 4, 4 and 6 characters long. Tests below use offsets into them, such as 6 for the
// end of "Three.", so a changed text means changed offsets.
std::vector<Paragraph> threeParagraphs()
{
    return {Paragraph{ItemType::scene, std::nullopt,
                      {
                          {ItemType::general, QStringLiteral("One.")},
                          {ItemType::general, QStringLiteral("Two.")},
                          {ItemType::general, QStringLiteral("Three.")},
                      }}};
}

// The selection starts and ends inside paragraphs, yet both are converted whole. The single
// statement line in the expected dump shows that the two dialogue paragraphs share one statement.
TEST_F(TransformTest, everySelectedParagraphTakesTheKindOnceAndKeepsItsText)
{
    EditorController &controller = openScript(threeParagraphs());
    selectRange(controller, nth(controller, ItemType::general, 0), 1, nth(controller, ItemType::general, 1), 2);
    controller.insertion().transform(templateItem(controller, QStringLiteral("Dialogue")));
    settle();
    EXPECT_EQ(lines(controller), "root\nscene\nstatement\ndialog One.\ndialog Two.\ngeneral Three.\n");
    // The whole last new paragraph stays selected.
    EXPECT_EQ(caret(controller), QStringLiteral("Two.|0-4"));
    EXPECT_EQ(nth(controller, ItemType::dialog, 0).templateItem(), QStringLiteral("Dialogue"));
    EXPECT_EQ(nth(controller, ItemType::dialog, 1).templateItem(), QStringLiteral("Dialogue"));
    EXPECT_TRUE(controller.rootItem().validate().ok());
}

TEST_F(TransformTest, aTransformedRangeIsUndoneAndRedoneAsOneEdit)
{
    EditorController &controller = openScript(threeParagraphs());
    const std::string before = lines(controller);
    selectRange(controller, nth(controller, ItemType::general, 0), 0, nth(controller, ItemType::general, 1), 1);
    controller.insertion().transform(templateItem(controller, QStringLiteral("Transition")));
    settle();
    EXPECT_EQ(lines(controller), before) << "a transition is a general paragraph";
    // Kind and text are the same before and after, so the template item name is what shows the
    // change here and after the single undo and redo.
    EXPECT_EQ(nth(controller, ItemType::general, 0).templateItem(), QStringLiteral("Transition"));
    EXPECT_EQ(nth(controller, ItemType::general, 1).templateItem(), QStringLiteral("Transition"));
    EXPECT_EQ(nth(controller, ItemType::general, 2).templateItem(), QStringLiteral("General"));
    controller.undo();
    settle();
    EXPECT_EQ(lines(controller), before);
    EXPECT_EQ(nth(controller, ItemType::general, 0).templateItem(), QStringLiteral("General"));
    EXPECT_EQ(nth(controller, ItemType::general, 1).templateItem(), QStringLiteral("General"));
    controller.redo();
    settle();
    EXPECT_EQ(nth(controller, ItemType::general, 0).templateItem(), QStringLiteral("Transition"));
    EXPECT_EQ(nth(controller, ItemType::general, 1).templateItem(), QStringLiteral("Transition"));
}

TEST_F(TransformTest, aTemplateItemOfNoParagraphKindChangesNothing)
{
    EditorController &controller = openScript(threeParagraphs());
    const std::string before = lines(controller);
    caretAt(controller, nth(controller, ItemType::general, 0), 1);
    for (const char *name : {"Figure", "Dual Dialogue"}) {
        SCOPED_TRACE(name);
        controller.insertion().transform(templateItem(controller, QString::fromLatin1(name)));
        controller.insertion().transformOrInsert(templateItem(controller, QString::fromLatin1(name)));
        settle();
        EXPECT_EQ(lines(controller), before);
    }
    // Built by hand with a kind that names nothing, where the items above come from the template.
    // transform() has to ignore it too.
    TemplateItem unknown(QStringLiteral("Odd"), QStringLiteral("NoSuchKind"), false);
    controller.insertion().transform(unknown);
    settle();
    EXPECT_EQ(lines(controller), before);
}

// A transform puts a new item in place of the old one, so whatever hangs on the paragraph has to
// be carried over. The old object must outlive its removal, because the last check still reads it.
TEST_F(TransformTest, theParagraphKeepsItsAlternativesNotesAndBookLinks)
{
    EditorController &controller = openScript(threeParagraphs());
    BaseItem &second = nth(controller, ItemType::general, 1);
    caretAt(controller, second, 0);
    controller.insertion().addAlt();
    settle();
    setText(second, QStringLiteral("Two again."));
    controller.insertion().insertScriptNote();
    Charakter *anna = Charakter::create(&controller.revision());
    second.addToBookCharacters(anna);
    settle();
    ASSERT_EQ(second.amountOfAlts(), 2);

    caretAt(controller, second, 3);
    controller.insertion().transform(templateItem(controller, QStringLiteral("Dialogue")));
    settle();
    BaseItem &dialogue = nth(controller, ItemType::dialog);
    EXPECT_EQ(textOf(dialogue), QStringLiteral("Two again."));
    EXPECT_EQ(dialogue.amountOfAlts(), 2);
    EXPECT_EQ(dialogue.allScriptNotes().size(), 1u);
    EXPECT_TRUE(dialogue.bookCharacters().contains(anna));
    EXPECT_TRUE(second.removedFromContext());
}

TEST_F(TransformTest, aGeneralParagraphBecomesASceneHeadingWithItsPrefix)
{
    EditorController &controller = openScript(threeParagraphs());
    BaseItem &first = nth(controller, ItemType::general, 0);
    setText(first, QStringLiteral("garden - night"));
    caretAt(controller, first, 2);
    controller.insertion().transform(templateItem(controller, QStringLiteral("IntExt")));
    settle();
    EXPECT_EQ(textOf(nth(controller, ItemType::intExt)), QStringLiteral("INT. garden - night"));
}

// With the caret at the end of "Three.", a new empty paragraph takes the template item and the
// existing one stays as it is. Its dump line is "general " with nothing behind the blank.
TEST_F(TransformTest, transformOrInsertTurnsANewEmptyParagraphAndIsUndoneWithTheCaret)
{
    EditorController &controller = openScript(threeParagraphs());
    const std::string before = lines(controller);
    caretAt(controller, nth(controller, ItemType::general, 2), 6);
    controller.insertion().transformOrInsert(templateItem(controller, QStringLiteral("Transition")));
    settle();
    EXPECT_EQ(lines(controller), "root\nscene\ngeneral One.\ngeneral Two.\ngeneral Three.\ngeneral \n");
    EXPECT_EQ(nth(controller, ItemType::general, 3).templateItem(), QStringLiteral("Transition"));
    EXPECT_EQ(controller.selection().startItem(), &nth(controller, ItemType::general, 3));
    // The number of undo steps is left open: the loop stops once the dump matches or nothing is
    // left to undo. In the latter case the check behind it fails.
    while (controller.canUndo() && lines(controller) != before) {
        controller.undo();
        settle();
    }
    EXPECT_EQ(lines(controller), before);
    EXPECT_EQ(caret(controller), QStringLiteral("Three.|6-6"));
}

// --- Bulk corrections

struct BulkCase
{
    const char *name;
    BulkTransformOptions options;
    std::vector<Paragraph> paragraphs;
    // What bulkTransform() returns. It counts corrections, not paragraphs: the single paragraph
    // with a leading tab and trailing blanks gives 2.
    int count;
    std::string after;
};

// Sets one flag, picked by a pointer to member. It relies on default-constructed options changing
// nothing, which the "nothing chosen" row checks.
BulkTransformOptions only(bool BulkTransformOptions::*option)
{
    BulkTransformOptions options;
    options.*option = true;
    return options;
}

TEST_F(TransformTest, eachBulkCorrectionAndItsCount)
{
    // "Text. " and " lead" lose one blank each, which makes the count 2. The heading in front
    // keeps its trailing blank and shows INT. although the text given here has none.
    std::vector<Paragraph> withHeading = generals({"Text. ", " lead"});
    withHeading[0].children.insert(withHeading[0].children.begin(), {ItemType::intExt, QStringLiteral("HALL ")});
    // Matches are narrow. "INT. HALL" becomes the heading of the existing scene and "INT. YARD"
    // opens a second one, while "Int. no" stays general. Four blanks become three, since a
    // paragraph has just its first pair shortened per run. "BOB2" is no cue because of its digit.
    // "One.Two.Three" needs two blanks and so counts 2, but "e.g. ok" is left alone.
    const BulkCase cases[] = {
        {"nothing chosen", {}, generals({"A  b", "c.d"}), 0, "root\nscene\ngeneral A  b\ngeneral c.d\n"},
        {"scene headings", only(&BulkTransformOptions::intExt), generals({"INT. HALL", "Int. no", "INT. YARD"}), 2,
         "root\nscene\nintExt INT. HALL\ngeneral Int. no\nscene\nintExt INT. YARD\n"},
        {"the header option does nothing", only(&BulkTransformOptions::uppercasedSceneHeader), generals({"int. hall"}),
         0, "root\nscene\ngeneral int. hall\n"},
        {"double blanks: the first pair per paragraph", only(&BulkTransformOptions::fixDoubleSpaces),
         generals({"a    b", "c  d  e", "f g"}), 2, "root\nscene\ngeneral a   b\ngeneral c d  e\ngeneral f g\n"},
        {"blanks at the ends: one each, headings keep the trailing one",
         only(&BulkTransformOptions::deleteTrailing), withHeading, 2,
         "root\nscene\nintExt INT. HALL \ngeneral Text.\ngeneral lead\n"},
        {"a tab at the start", only(&BulkTransformOptions::deleteTrailing), generals({"\tgo  "}), 2,
         "root\nscene\ngeneral go \n"},
        {"capitals become cues", only(&BulkTransformOptions::uppercasedSceneCharacter),
         generals({"ANNA", "Hello.", "BOB2"}), 1, "root\nscene\nstatement\npersona ANNA\ngeneral Hello.\ngeneral BOB2\n"},
        {"capitals become cues, the next paragraph dialogue",
         only(&BulkTransformOptions::uppercasedSceneCharacterDialog), generals({"ANNA", "Hello.", "Walks."}), 1,
         "root\nscene\nstatement\npersona ANNA\ndialog Hello.\ngeneral Walks.\n"},
        {"empty paragraphs go", only(&BulkTransformOptions::deleteEmpty), generals({"One", "", "Two", ""}), 2,
         "root\nscene\ngeneral One\ngeneral Two\n"},
        {"full stops", only(&BulkTransformOptions::fixDot), generals({"One.Two.Three", "Four. Five", "e.g. ok"}), 2,
         "root\nscene\ngeneral One. Two. Three\ngeneral Four. Five\ngeneral e.g. ok\n"},
        {"commas, not colons", only(&BulkTransformOptions::fixColon), generals({"a,b:c", "d, e"}), 1,
         "root\nscene\ngeneral a, b:c\ngeneral d, e\n"},
    };
    for (const BulkCase &row : cases) {
        SCOPED_TRACE(row.name);
        EditorController &controller = openScript(row.paragraphs);
        caretAt(controller, nth(controller, ItemType::scene).firstChild()->firstItemWithCaretPlaces()
                                ? *nth(controller, ItemType::scene).firstChild()
                                : nth(controller, ItemType::scene),
                0);
        EXPECT_EQ(controller.insertion().bulkTransform(row.options), row.count);
        settle();
        EXPECT_EQ(lines(controller), row.after);
        EXPECT_TRUE(controller.rootItem().validate().ok());
    }
}

TEST_F(TransformTest, theDotRepairStopsAtAHundredBlanksPerParagraph)
{
    QString dots;
    for (int i = 0; i < 120; ++i)
        dots += QStringLiteral("Word.");
    // The last word puts a letter behind the 120th mark, so 120 places qualify, 20 more than the
    // limit. The text starts without blanks, so those counted at the end are the inserted ones.
    dots += QStringLiteral("Word");
    for (bool BulkTransformOptions::*option : {&BulkTransformOptions::fixDot, &BulkTransformOptions::fixColon}) {
        EditorController &controller = openScript(generals({"x"}));
        BaseItem &paragraph = nth(controller, ItemType::general);
        QString text = dots;
        if (option == &BulkTransformOptions::fixColon)
            text.replace(u'.', u',');
        setText(paragraph, text);
        caretAt(controller, paragraph, 0);
        EXPECT_EQ(controller.insertion().bulkTransform(only(option)), 100);
        EXPECT_EQ(textOf(paragraph).count(u' '), 100);
    }
}

// Doubled blanks, an empty paragraph, capitals and a full stop without a blank are corrected in
// the table above. Here the window shows the first revision, so the same options must find nothing
// to do.
TEST_F(TransformTest, aBulkRunInAnOldRevisionChangesAndCountsNothing)
{
    EditorController &controller = openScript(generals({"a  b", "", "ANNA", "c.d"}), QStringLiteral("Screenplay"), {}, 1);
    controller.set(controller.revisions().firstRevision());
    settle();
    const std::string before = lines(controller);
    caretAt(controller, nth(controller, ItemType::general), 0);
    BulkTransformOptions all;
    all.intExt = all.fixDoubleSpaces = all.deleteTrailing = all.uppercasedSceneCharacter = all.deleteEmpty =
        all.fixDot = all.fixColon = true;
    EXPECT_EQ(controller.insertion().bulkTransform(all), 0);
    settle();
    EXPECT_EQ(lines(controller), before);
}

TEST_F(TransformTest, bulkChangesInRevisionModeAreMarked)
{
    EditorController &controller = openScript(generals({"End.Next"}));
    controller.revisions().toggleRevisionMode(true);
    settle();
    BaseItem &paragraph = nth(controller, ItemType::general);
    caretAt(controller, paragraph, 0);
    EXPECT_EQ(controller.insertion().bulkTransform(only(&BulkTransformOptions::fixDot)), 1);
    EXPECT_EQ(textOf(paragraph), QStringLiteral("End. Next"));
    // Offset 4, length 1 is the inserted blank of "End. Next". Comparing with a list of one entry
    // also rules out marks of other revisions.
    EXPECT_EQ(paragraph.starIn(TextRange{4, 1}), QStringList{*controller.revisions().revisionId()});
}

} // namespace
