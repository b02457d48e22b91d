/*
 * Drives the editor's clipboard from both ends: copying a selection out as plain text plus
 * archived items, and pasting items or text back into a script. A typical test opens a script from
 * a list of paragraphs, selects by kind, index and character offsets, copies, moves the caret,
 * pastes, and compares the tree written out as lines with the caret position. Contents can also be
 * put on the clipboard directly, to stand for other programs or damaged data. The clipboard is
 * shared state outside the documents, so a copy made in one document is still there for a paste in
 * another, and the fixture has to empty it around each test. A separate test checks the size
 * limits on archives without opening a document.
 */
#include "EditingTestSupport.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/ClipboardLimits.h"
#include "Editor/EditorClipboard.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorTyping.h"
#include "Editor/NotchKind.h"
#include "Layout/TraitsApplication.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/Image.h"
#include "Model/ItemFactory.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Package/PackageManager.h"
#include "Selection/Selection.h"
#include "Services/Constants.h"
#include "Services/Pasteboard.h"
#include "Tree/SerializedItem.h"

#include "Text/AttributedString.h"

#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace EditingTestSupport;

namespace {

// Contents left on the clipboard would change what the next test sees, since the static Pasteboard
// calls know no owner. It is therefore emptied both before and after a test: before, so that
// nothing from elsewhere counts as a copy, and after, so that nothing is left behind.
class ClipboardTest : public EditingFixture
{
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }

    // Publishes freshly declared contents with no format filled in. Afterwards canPaste() is false
    // and pasteSize() has no value, which copiedItemsThatCannotBeReadPasteNothing checks at its
    // end.
    static void clear() { Pasteboard::publish(Pasteboard::declareTheTypes()); }
    // Clipboard contents as another program or a damaged copy leaves them.
    static void put(const std::optional<QByteArray> &items, const std::optional<QString> &text)
    {
        // An absent optional leaves its format out altogether, while an optional holding an empty
        // byte array still puts an items entry on the clipboard. The "empty" row of the unreadable
        // items depends on that difference. The contents are handed over to publish(), so both
        // formats must be set before it.
        auto contents = Pasteboard::declareTheTypes();
        if (text)
            contents->setText(*text);
        if (items)
            Pasteboard::set(*contents, *items, QStringLiteral("Screenplay"));
        Pasteboard::publish(std::move(contents));
    }
    static std::optional<QString> clipboardText() { return Pasteboard::dataForStringPasteboardType(); }
    static bool clipboardHasItems() { return Pasteboard::dataForStorvanePasteboardType().has_value(); }
    static std::string lines(const EditorController &controller) { return script(controller).toStdString(); }

    // All pastes of these tests go through here, so the tree is validated after refused pastes as
    // well as successful ones. settle() comes before the check and before the caller reads the
    // lines or the caret.
    void paste(EditorController &controller)
    {
        controller.clipboard().doPaste();
        settle();
        EXPECT_TRUE(controller.rootItem().validate().ok());
    }
};

// --- Copy

TEST_F(ClipboardTest, aCaretCopiesNothing)
{
    EditorController &controller = openScript();
    // Something is on the clipboard beforehand, so a copy that published even empty contents would
    // be noticed: "kept" would be gone.
    put(std::nullopt, QStringLiteral("kept"));
    caretAt(controller, nth(controller, ItemType::general), 3);
    controller.clipboard().doCopy();
    EXPECT_EQ(clipboardText(), QStringLiteral("kept"));
    EXPECT_FALSE(clipboardHasItems());
}

TEST_F(ClipboardTest, partOfOneParagraphIsOneItemWithThatPartOfItsText)
{
    EditorController &controller = openScript(generals({"Hello brave world", "Other"}));
    BaseItem &first = nth(controller, ItemType::general);
    // Offsets 6 to 12 take in "brave" and the space behind it. The plain text comes out without
    // that space, but the item keeps it: pasted at offset 2 of "Other" it gives "Ot" + "brave " +
    // "her", and the caret lands at 2 + 6 = 8.
    selectRange(controller, first, 6, first, 12);
    controller.clipboard().doCopy();
    EXPECT_EQ(clipboardText(), QStringLiteral("brave"));
    ASSERT_TRUE(clipboardHasItems());
    EXPECT_EQ(controller.clipboard().pasteSize(), 1);
    EXPECT_EQ(Pasteboard::dataForStorvanePasteboardType()->kind, QStringLiteral("Screenplay"));
    EXPECT_TRUE(controller.clipboard().canPaste());

    // Into the middle of a paragraph it may merge with: one paragraph, the caret after the pasted text.
    BaseItem &other = nth(controller, ItemType::general, 1);
    caretAt(controller, other, 2);
    paste(controller);
    EXPECT_EQ(lines(controller), "root\nscene\ngeneral Hello brave world\ngeneral Otbrave her\n");
    EXPECT_EQ(caret(controller), QStringLiteral("Otbrave her|8-8"));
}

TEST_F(ClipboardTest, plainTextJoinsParagraphsWithLineFeedsOnly)
{
    EditorController &controller = openScript(generals({"One", "Two", "Three"}));
    // The range runs from offset 1 of "One" to offset 3 of "Three", which leaves "ne", "Two" and
    // "Thr". With items on the clipboard pasteSize() counts nodes, so the scene around the three
    // paragraphs counts too; a part of a single paragraph is copied without its scene and counts
    // 1.
    selectRange(controller, nth(controller, ItemType::general, 0), 1, nth(controller, ItemType::general, 2), 3);
    controller.clipboard().doCopy();
    EXPECT_EQ(clipboardText(), QStringLiteral("ne\nTwo\nThr"));
    EXPECT_EQ(controller.clipboard().pasteSize(), 4) << "the scene and its three paragraphs";
}

// --- Paste of copied items

TEST_F(ClipboardTest, pastedAtTheStartOfAParagraphTheItemsGoBeforeAndTakeItsText)
{
    EditorController &controller = openScript(generals({"Alpha", "Beta", "Gamma"}));
    // Copies "Alpha" whole and "Be" of the second paragraph. Pasted before "Gamma", the first item
    // stays a paragraph of its own and the last one merges with the text behind the caret, giving
    // "BeGamma" with the caret at 2, the end of the pasted part.
    selectRange(controller, nth(controller, ItemType::general, 0), 0, nth(controller, ItemType::general, 1), 2);
    controller.clipboard().doCopy();
    caretAt(controller, nth(controller, ItemType::general, 2), 0);
    paste(controller);
    EXPECT_EQ(lines(controller), "root\nscene\ngeneral Alpha\ngeneral Beta\ngeneral Alpha\ngeneral BeGamma\n");
    EXPECT_EQ(caret(controller), QStringLiteral("BeGamma|2-2"));
}

TEST_F(ClipboardTest, pastingIntoAnEmptyParagraphRemovesIt)
{
    EditorController &controller = openScript(generals({"Alpha", "", "Gamma"}));
    // The reference is taken before the paste because the index means another paragraph
    // afterwards: general 1 is then the pasted "Alpha". It lets the test ask the old paragraph
    // itself whether it was removed, which equal lines alone would not show.
    BaseItem &empty = nth(controller, ItemType::general, 1);
    selectRange(controller, nth(controller, ItemType::general, 0), 0, nth(controller, ItemType::general, 0), 5);
    controller.clipboard().doCopy();
    caretAt(controller, empty, 0);
    paste(controller);
    EXPECT_EQ(lines(controller), "root\nscene\ngeneral Alpha\ngeneral Alpha\ngeneral Gamma\n");
    EXPECT_TRUE(empty.removedFromContext());
    EXPECT_EQ(caret(controller), QStringLiteral("Alpha|5-5"));
}

TEST_F(ClipboardTest, aPastedCueLooksLikeATypedOne)
{
    EditorController &controller = openScript();
    BaseItem &cue = nth(controller, ItemType::persona);
    selectRange(controller, cue, 0, nth(controller, ItemType::dialog), 5);
    controller.clipboard().doCopy();
    caretAt(controller, nth(controller, ItemType::general, 1), 16);
    paste(controller);
    // The caret stood in a paragraph before the original cue, so the pasted cue is now persona 0
    // and the original has moved to index 1. The assertion on the addresses makes sure that the
    // checks below don't look at the original.
    BaseItem &pasted = nth(controller, ItemType::persona, 0);
    ASSERT_NE(&pasted, &cue);
    EXPECT_EQ(pasted.templateItem(), QStringLiteral("Character"));
    const Charakter *named = dynamic_cast<Persona &>(pasted).charakter();
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->name().toUpper(), QStringLiteral("ANNA"));
    // The expected font is asked of the pasted item itself, where it now stands, and compared run
    // by run, so a single run that kept a foreign font family fails the test.
    const Traits typed = preferredTraits(pasted);
    for (const AttributedString::Run &run : pasted.attributedString()->runs()) {
        ASSERT_TRUE(run.attributes.font.has_value());
        EXPECT_EQ(run.attributes.font->family, typed.font.family);
    }
    EXPECT_EQ(textOf(nth(controller, ItemType::dialog, 0)), QStringLiteral("Hello"));
}

TEST_F(ClipboardTest, undoOfAPasteIsOneStepThatRestoresTheDocumentAndTheCaret)
{
    EditorController &controller = openScript(generals({"Alpha", "Beta", "Gamma"}));
    selectRange(controller, nth(controller, ItemType::general, 0), 2, nth(controller, ItemType::general, 2), 2);
    controller.clipboard().doCopy();
    const std::string before = lines(controller);
    // The paste replaces a selection, offsets 1 to 3 of "Beta", rather than going in at a caret.
    // Undo must therefore bring back the selected range and not just a caret; the written lines
    // don't carry the selection, which is why it is compared separately.
    selectRange(controller, nth(controller, ItemType::general, 1), 1, nth(controller, ItemType::general, 1), 3);
    paste(controller);
    const std::string after = lines(controller);
    ASSERT_NE(after, before);
    EXPECT_EQ(chunks().lastKind(), NotchKind::structural);
    // The Edit menu names it for what it takes back.
    EXPECT_EQ(chunks().undoActionName(), QStringLiteral("Paste"));
    controller.undo();
    settle();
    EXPECT_EQ(lines(controller), before);
    EXPECT_EQ(caret(controller), QStringLiteral("Beta|1-3"));
    EXPECT_EQ(chunks().redoActionName(), QStringLiteral("Paste"));
    controller.redo();
    settle();
    EXPECT_EQ(lines(controller), after);
}

TEST_F(ClipboardTest, aCopyAcrossScenesPastesItsScenes)
{
    const auto scene = [](const char *heading, const char *a, const char *b) {
        return Paragraph{ItemType::scene, std::nullopt,
                         {{ItemType::intExt, QString::fromLatin1(heading)},
                          {ItemType::general, QString::fromLatin1(a)},
                          {ItemType::general, QString::fromLatin1(b)}}};
    };
    EditorController &controller = openScript({scene("HALL", "Alpha", "Beta"), scene("YARD", "Gamma", "Delta")});
    const std::string before = lines(controller);
    // The headings were given as "HALL" and "YARD" but read back with "INT. " in front, so this
    // baseline fixes the form that the later expectations and the plain text of the copy use.
    ASSERT_EQ(before, "root\nscene\nintExt INT. HALL\ngeneral Alpha\ngeneral Beta\n"
                      "scene\nintExt INT. YARD\ngeneral Gamma\ngeneral Delta\n");
    // Generals are numbered through the whole script, across scenes: 1 is "Beta" and 2 is "Gamma".
    // The copy holds "ta", the second heading and "Gam". Pasted behind "Delta", the "ta" joins
    // that paragraph to give "Deltata", and the rest arrives as a third scene with its own
    // heading.
    selectRange(controller, nth(controller, ItemType::general, 1), 2, nth(controller, ItemType::general, 2), 3);
    controller.clipboard().doCopy();
    EXPECT_EQ(clipboardText(), QStringLiteral("ta\nINT. YARD\nGam"));
    caretAt(controller, nth(controller, ItemType::general, 3), 5);
    paste(controller);
    EXPECT_EQ(lines(controller), "root\nscene\nintExt INT. HALL\ngeneral Alpha\ngeneral Beta\n"
                                 "scene\nintExt INT. YARD\ngeneral Gamma\ngeneral Deltata\n"
                                 "scene\nintExt INT. YARD\ngeneral Gam\n");
    controller.undo();
    settle();
    EXPECT_EQ(lines(controller), before);
}

TEST_F(ClipboardTest, aCopiedFigureArrivesWithAPictureFileOfItsOwn)
{
    QTemporaryDir files;
    QImage picture(5, 4, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    const QString png = files.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(picture.save(png, "PNG"));
    EditorController &controller = openScript(generals({"Alpha", "Beta"}));
    caretAt(controller, nth(controller, ItemType::general, 0), 5);
    ASSERT_TRUE(controller.insertion().destroySelectedItemAndReplaceWith(ItemType::figure, QStringLiteral("Figure"), png, false).ok());
    settle();
    // The figure was inserted after "Alpha", so a range from inside "Alpha" to inside "Beta"
    // encloses it. The paste goes in behind it, which makes image 0 the original and image 1 the
    // copy.
    selectRange(controller, nth(controller, ItemType::general, 0), 3, nth(controller, ItemType::general, 1), 2);
    controller.clipboard().doCopy();
    caretAt(controller, nth(controller, ItemType::general, 1), 4);
    paste(controller);
    EXPECT_TRUE(controller.clipboard().lastPasteProblems.isEmpty())
        << controller.clipboard().lastPasteProblems.join(u'\n').toStdString();
    auto *first = dynamic_cast<Image *>(&nth(controller, ItemType::image, 0));
    auto *second = dynamic_cast<Image *>(&nth(controller, ItemType::image, 1));
    ASSERT_TRUE(first && second);
    // Both images must name different files, and the name is resolved against the assets folder of
    // the package. Loading the copy and comparing its size, 5 by 4, shows that the new file holds
    // a readable picture and isn't just a name.
    EXPECT_NE(first->url(), second->url());
    const QString assets = controller.packageManager().assetsUrl();
    EXPECT_TRUE(QFile::exists(assets + u'/' + second->url()));
    EXPECT_EQ(second->nsImage([&](const QString &file) { return std::optional<QString>(assets + u'/' + file); })->size(),
              picture.size());
}

// --- Paste of plain text

TEST_F(ClipboardTest, oneLineOfPlainTextGoesIntoTheParagraph)
{
    EditorController &controller = openScript(generals({"Alpha"}));
    put(std::nullopt, QStringLiteral("xyz"));
    EXPECT_EQ(controller.clipboard().pasteSize(), 1);
    // No items are on the clipboard, so the text itself is pasted: "Al" + "xyz" + "pha", with the
    // caret at 2 + 3 = 5.
    caretAt(controller, nth(controller, ItemType::general), 2);
    paste(controller);
    EXPECT_EQ(lines(controller), "root\nscene\ngeneral Alxyzpha\n");
    EXPECT_EQ(caret(controller), QStringLiteral("Alxyzpha|5-5"));
}

TEST_F(ClipboardTest, severalLinesOfPlainTextBecomeParagraphsJoinedWithTheSplitParagraph)
{
    EditorController &controller = openScript(generals({"Alpha"}));
    put(std::nullopt, QStringLiteral("one\ntwo"));
    EXPECT_EQ(controller.clipboard().pasteSize(), 2);
    // The caret splits "Alpha" into "Al" and "pha". The first pasted line joins the front half and
    // the last one the back half, giving "Alone" and "twopha", with the caret at 3, behind "two".
    caretAt(controller, nth(controller, ItemType::general), 2);
    paste(controller);
    EXPECT_EQ(lines(controller), "root\nscene\ngeneral Alone\ngeneral twopha\n");
    EXPECT_EQ(caret(controller), QStringLiteral("twopha|3-3"));

    // The four lines are "a", an empty one, "b" and another empty one, which the final line feed
    // opens.
    put(std::nullopt, QStringLiteral("a\r\n\r\nb\n"));
    EXPECT_EQ(controller.clipboard().pasteSize(), 4) << "empty lines count; a CR LF pair ends one line";
}

TEST_F(ClipboardTest, aFocusedTextFieldTakesThePaste)
{
    // The clipboard asks this hook before it touches the document. An answer of true means the
    // field has taken the paste and the script stays as it is; after false the same clipboard
    // contents go into the script at the caret, which the first paste left at offset 2.
    struct Field final : TextFieldPasteHook
    {
        bool pasteIntoFocusedTextField() override
        {
            ++calls;
            return focused;
        }
        bool focused = true;
        int calls = 0;
    } field;
    EditorController &controller = openScript(generals({"Alpha"}));
    controller.clipboard().textFieldPaste = &field;
    put(std::nullopt, QStringLiteral("xyz"));
    caretAt(controller, nth(controller, ItemType::general), 2);
    paste(controller);
    EXPECT_EQ(field.calls, 1);
    EXPECT_EQ(lines(controller), "root\nscene\ngeneral Alpha\n");
    field.focused = false;
    paste(controller);
    EXPECT_EQ(lines(controller), "root\nscene\ngeneral Alxyzpha\n");
}

// --- Clipboard contents from outside

SerializedItem nested(int depth)
{
    // The leaf is the first level, so the loop starts at 1 and adds depth - 1 scenes around it.
    // nested(3) is a scene in a scene around one paragraph: three levels and three nodes.
    SerializedItem node(QStringLiteral("General"), {}, AttributedString(QStringLiteral("deep")), std::nullopt);
    for (int level = 1; level < depth; ++level)
        node = SerializedItem(QStringLiteral("Scene"), {node}, std::nullopt, std::nullopt);
    return node;
}

TEST_F(ClipboardTest, copiedItemsThatCannotBeReadPasteNothing)
{
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    // Each row fails for a reason of its own: bytes that are no archive or a cut one, a kind that
    // can't be pasted, a picture where the kind allows none, or nesting beyond the default limit.
    // The last two kinds of row are well-formed archives, so being decodable isn't enough to be
    // accepted.
    const struct
    {
        const char *name;
        QByteArray items;
    } cases[] = {
        {"no archive", QByteArrayLiteral("not an archive at all")},
        {"empty", QByteArray()},
        {"an unknown kind",
         SerializedItem(QStringLiteral("Spaceship"), {}, AttributedString(QStringLiteral("x")), std::nullopt).archived()},
        {"a kind of the layout only", SerializedItem(QStringLiteral("wtf3"), {}, std::nullopt, std::nullopt).archived()},
        {"a picture on a paragraph",
         SerializedItem(QStringLiteral("General"), {}, AttributedString(QStringLiteral("x")), picture).archived()},
        {"nested too deeply", nested(SerializedItemLimits{}.maximumDepth + 2).archived()},
        {"truncated", SerializedItem(QStringLiteral("General"), {}, AttributedString(QStringLiteral("x")), std::nullopt)
                          .archived()
                          .chopped(5)},
    };
    EditorController &controller = openScript(generals({"Alpha"}));
    const std::string before = lines(controller);
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Good plain text lies beside the bad items. It must not be used in their place:
        // unreadable items make the whole paste fail, with a problem reported and the caret left
        // where it was.
        put(row.items, QStringLiteral("plain beside it"));
        // canPaste() is true although the paste will fail, because it doesn't vouch for the items
        // being readable. pasteSize() has to read them and so has no value here.
        EXPECT_TRUE(controller.clipboard().canPaste());
        EXPECT_EQ(controller.clipboard().pasteSize(), std::nullopt);
        caretAt(controller, nth(controller, ItemType::general), 2);
        paste(controller);
        EXPECT_EQ(lines(controller), before);
        EXPECT_FALSE(controller.clipboard().lastPasteProblems.isEmpty());
        EXPECT_EQ(caret(controller), QStringLiteral("Alpha|2-2"));
    }
    clear();
    EXPECT_FALSE(controller.clipboard().canPaste());
    EXPECT_EQ(controller.clipboard().pasteSize(), std::nullopt);
    paste(controller);
    EXPECT_EQ(lines(controller), before);
}

TEST_F(ClipboardTest, nothingIsPastedInAnOldRevision)
{
    EditorController &controller = openScript(generals({"Alpha"}), QStringLiteral("Screenplay"), {}, 1);
    // The clipboard holds plain text that would go into a current revision, so the unchanged
    // script shows that it is the old revision on display that refuses it.
    controller.set(controller.revisions().firstRevision());
    settle();
    put(std::nullopt, QStringLiteral("xyz"));
    caretAt(controller, nth(controller, ItemType::general), 2);
    paste(controller);
    EXPECT_EQ(lines(controller), "root\nscene\ngeneral Alpha\n");
}

TEST(ClipboardLimitsTest, aCopyBeyondTheReadingLimitsIsNotArchived)
{
    const SerializedItem tree = nested(3);
    const QByteArray archive = tree.archived();
    SerializedItemLimits limits;
    EXPECT_TRUE(ClipboardLimits::readableWithin(tree, archive, limits));
    // The tree has three nodes on three levels, and each row sets one limit just below what it
    // needs: 2 nodes, 2 levels, or one byte less than the archive. The limits a row doesn't name
    // keep their defaults, which accept this tree, so it is the named one that refuses.
    const struct
    {
        const char *name;
        SerializedItemLimits limits;
    } cases[] = {
        {"too many nodes", {.maximumNodes = 2}},
        {"too deep", {.maximumDepth = 2}},
        {"too many bytes", {.maximumBytes = archive.size() - 1}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(ClipboardLimits::readableWithin(tree, archive, row.limits));
        // What the limits refuse here, a paste under the same limits refuses too.
        EXPECT_FALSE(SerializedItem::unarchived(archive, row.limits).ok());
    }
}

// --- Between documents

TEST_F(ClipboardTest, revisionMarksOfAnotherDocumentAreDroppedOrRetagged)
{
    EditorController &source = openScript(generals({"Alpha"}));
    source.revisions().toggleRevisionMode(true);
    settle();
    BaseItem &alpha = nth(source, ItemType::general);
    caretAt(source, alpha, 5);
    source.typing().insert(QStringLiteral(" new"));
    settle();
    // Without a mark in the source, the check for no marks after the paste would pass without
    // proving anything. The typed " new" covers offsets 5 to 9, and the copied range of 0 to 9
    // includes it.
    ASSERT_FALSE(alpha.starIn(TextRange{5, 4}).isEmpty());
    selectRange(source, alpha, 0, alpha, 9);
    source.clipboard().doCopy();

    // The source is copied once and the clipboard serves both passes. The pasted text begins
    // behind "Beta", at offset 4, and is 9 characters long. Outside revision mode its marks must
    // be gone; inside it, those present must carry the id of the target's own revision and not
    // that of the source.
    for (bool revisionMode : {false, true}) {
        SCOPED_TRACE(revisionMode ? "revision mode" : "no revision mode");
        EditorController &target = openScript(generals({"Beta"}));
        target.revisions().toggleRevisionMode(revisionMode);
        settle();
        caretAt(target, nth(target, ItemType::general), 4);
        paste(target);
        BaseItem &joined = nth(target, ItemType::general);
        ASSERT_EQ(textOf(joined), QStringLiteral("BetaAlpha new"));
        const QStringList marks = joined.starIn(TextRange{4, 9});
        if (revisionMode) {
            ASSERT_FALSE(marks.isEmpty());
            for (const QString &mark : marks)
                EXPECT_EQ(mark, *target.revisions().revisionId());
        } else {
            EXPECT_TRUE(marks.isEmpty()) << marks.join(u',').toStdString();
        }
    }
}

TEST_F(ClipboardTest, aSceneFromAScreenplayArrivesInABookAsBodyText)
{
    EditorController &screenplay = openScript();
    setText(nth(screenplay, ItemType::intExt), QStringLiteral("INT. KITCHEN - DAY"));
    selectRange(screenplay, nth(screenplay, ItemType::intExt), 0, nth(screenplay, ItemType::dialog), 12);
    screenplay.clipboard().doCopy();

    EditorController &book = openScript(bookSection(), QStringLiteral("Novel"));
    caretAt(book, nth(book, ItemType::general, 1), 16);
    paste(book);
    const std::string result = lines(book);
    // The written lines begin with the kind of the item, so searching for a kind's name finds any
    // cue, speech or group that kept its screenplay kind. The name and the speech must come back
    // as general paragraphs, while the heading stays a heading but loses its "INT.".
    EXPECT_EQ(result.find("persona"), std::string::npos) << result;
    EXPECT_EQ(result.find("dialog"), std::string::npos) << result;
    EXPECT_EQ(result.find("statement"), std::string::npos) << result;
    EXPECT_NE(result.find("general ANNA\n"), std::string::npos) << result;
    EXPECT_NE(result.find("general Hello there."), std::string::npos) << result;
    EXPECT_NE(result.find("intExt KITCHEN - DAY"), std::string::npos) << result;
}

} // namespace

// Copied speeches pasted where a dual dialogue stands, or a copied dual dialogue pasted elsewhere: every
// cue that ends up in a dual dialogue has the indents of its column, so the two names stand apart.
TEST_F(ClipboardTest, pastedCuesInADualDialogueTakeTheIndentsOfTheirColumn)
{
    // The cases address this script by kind and index in document order: personas 0, 1 and 2 are
    // ADAM, EVE and ANNA, the dialogs 0 to 2 are their speeches, and general 1 is the last line.
    // An offset such as 9 in dialog 0 is the end of "Hi there.".
    const std::vector<Paragraph> paragraphs{Paragraph{
        ItemType::scene, std::nullopt,
        {
            {ItemType::intExt, QStringLiteral("INT. KITCHEN - DAY")},
            {ItemType::general, QStringLiteral("Gulls.")},
            {ItemType::dualStatement, std::nullopt,
             {{ItemType::statement, std::nullopt,
               {{ItemType::persona, QStringLiteral("ADAM")}, {ItemType::dialog, QStringLiteral("Hi there.")}}},
              {ItemType::statement, std::nullopt,
               {{ItemType::persona, QStringLiteral("EVE")}, {ItemType::dialog, QStringLiteral("Hello you.")}}}}},
            {ItemType::statement, std::nullopt,
             {{ItemType::persona, QStringLiteral("ANNA")}, {ItemType::dialog, QStringLiteral("Go on.")}}},
            {ItemType::general, QStringLiteral("She leaves.")},
        }}};
    // The copied range, from (kind, n, offset) to (kind, n, offset), and the caret of the paste.
    struct Place
    {
        ItemType type;
        int n;
        qsizetype offset;
    };
    const struct
    {
        const char *name;
        Place from;
        Place to;
        Place caret;
    } cases[] = {
        {"a speech into the second column", {ItemType::persona, 2, 0}, {ItemType::dialog, 2, 6}, {ItemType::persona, 1, 0}},
        {"a speech after the first column", {ItemType::persona, 2, 0}, {ItemType::dialog, 2, 6}, {ItemType::dialog, 0, 9}},
        {"the dual dialogue after the action", {ItemType::persona, 0, 0}, {ItemType::dialog, 1, 10}, {ItemType::general, 1, 11}},
        {"the second column into the first", {ItemType::persona, 1, 0}, {ItemType::dialog, 1, 10}, {ItemType::dialog, 0, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens the script anew, since a paste shifts the indexes that the next case
        // counts on.
        EditorController &controller = openScript(paragraphs);
        // The check below also covers the cues that stood in the dual dialogue before the paste,
        // so all items get their default margins first.
        controller.rootItem().assignDefaultMarginsRec();
        selectRange(controller, nth(controller, c.from.type, c.from.n), c.from.offset, nth(controller, c.to.type, c.to.n),
                    c.to.offset);
        controller.clipboard().doCopy();
        caretAt(controller, nth(controller, c.caret.type, c.caret.n), c.caret.offset);
        paste(controller);
        int dualCues = 0;
        controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (item.type() != ItemType::persona || !item.insideDualStatement())
                return;
            ++dualCues;
            // The expected indents are worked out from where the cue stands now, so a cue that
            // kept the indents of its former place fails, whether it came from a plain speech or
            // from the other column.
            const ItemGeometry column = LayoutTraits::defaults(item);
            EXPECT_DOUBLE_EQ(item.left(), column.left) << textOf(item).toStdString();
            EXPECT_DOUBLE_EQ(item.right(), column.right) << textOf(item).toStdString();
        });
        // Guards against a walk that met no cues, which would let the indent checks pass without
        // having compared anything.
        EXPECT_GE(dualCues, 2) << lines(controller);
    }
}
