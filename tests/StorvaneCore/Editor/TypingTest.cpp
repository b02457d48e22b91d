/*
 * Types into scripts through the controller's typing object and checks text, caret, undo steps and
 * revision marks. The tests cover capitals at sentence starts, smart quotes, tabs, auto-indent,
 * heading prefixes and the queries about an empty place. A typical test sets a paragraph's text,
 * places the caret, inserts and compares. Capitals and heading prefixes are settled within the
 * insert itself, whereas a typed quote goes in straight and is exchanged later, when settle()
 * runs. That order matters: checks before settle() see the first stage, checks after it the
 * second.
 */
#include "EditingTestSupport.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/EditorDeleting.h"
#include "Editor/EditorTyping.h"
#include "Editor/Quotes.h"
#include "Model/BaseItem.h"
#include "Model/IntExt.h"
#include "Model/Revision.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Selection/Selection.h"
#include "Text/TextRange.h"

#include <gtest/gtest.h>

using namespace EditingTestSupport;

namespace {

class TypingTest : public EditingFixture
{
};

// --- Automatic capitalisation

struct CapitalisationCase
{
    const char *name;
    QString before;
    // Counted in characters, not UTF-16 units. "A", the emoji, a full stop and a blank put the end
    // at 4, although the QString holds 5 units.
    qsizetype caret;
    QString after; // once "a" is typed
};

TEST_F(TypingTest, capitalisesAtTheStartOfASentence)
{
    // Offset 0 gives a capital whatever follows. Elsewhere a blank behind a full stop, question
    // mark or exclamation mark is needed, and the rows fix the edges by offset: ". " at 2 gives a
    // small letter, "x. " and ".. " at 3 a capital, and "Hi.. " at 5 a small letter again, because
    // two full stops there do not end a sentence.
    const CapitalisationCase cases[] = {
        {"empty paragraph, offset 0", QString(), 0, QStringLiteral("A")},
        {"offset 0 before text", QStringLiteral("xy"), 0, QStringLiteral("Axy")},
        {"offset 1", QStringLiteral("x"), 1, QStringLiteral("xa")},
        {"offset 2 after '. '", QStringLiteral(". "), 2, QStringLiteral(". a")},
        {"offset 3 after 'x. '", QStringLiteral("x. "), 3, QStringLiteral("x. A")},
        {"offset 3 after '.. '", QStringLiteral(".. "), 3, QStringLiteral(".. A")},
        {"after '. '", QStringLiteral("Hi. "), 4, QStringLiteral("Hi. A")},
        {"after '? '", QStringLiteral("Hi? "), 4, QStringLiteral("Hi? A")},
        {"after '! '", QStringLiteral("Hi! "), 4, QStringLiteral("Hi! A")},
        {"after '.. '", QStringLiteral("Hi.. "), 5, QStringLiteral("Hi.. a")},
        {"after '... '", QStringLiteral("Hi... "), 6, QStringLiteral("Hi... a")},
        {"after a word and a blank", QStringLiteral("Hi "), 3, QStringLiteral("Hi a")},
        {"mid-text after '. '", QStringLiteral("Hi. there"), 4, QStringLiteral("Hi. Athere")},
        // The emoji is one character of two UTF-16 units: the test still sees ". " before the caret.
        {"after an emoji and '. '", QStringLiteral("A\U0001F600. "), 4, QStringLiteral("A\U0001F600. A")},
        {"after '. ' and an emoji", QStringLiteral("Hi. \U0001F600"), 5, QStringLiteral("Hi. \U0001F600a")},
    };
    EditorController &controller = openScript();
    BaseItem &paragraph = nth(controller, ItemType::general);
    for (const CapitalisationCase &row : cases) {
        SCOPED_TRACE(row.name);
        setText(paragraph, row.before);
        caretAt(controller, paragraph, row.caret);
        controller.typing().insert(QStringLiteral("a"));
        // Read before settle(), so the capital has to be there as soon as insert() returns.
        EXPECT_EQ(textOf(paragraph), row.after);
        EXPECT_EQ(controller.selection().startOffset(), row.caret + 1);
        settle();
    }
}

// The table above expects a capital for the same text and caret, so the small letter comes from
// the flag.
TEST_F(TypingTest, capitalisationCanBeSwitchedOff)
{
    EditorController &controller = openScript();
    BaseItem &paragraph = nth(controller, ItemType::general);
    setText(paragraph, QStringLiteral("Hi. "));
    caretAt(controller, paragraph, 4);
    controller.typing().autoCapitalize = false;
    controller.typing().insert(QStringLiteral("a"));
    EXPECT_EQ(textOf(paragraph), QStringLiteral("Hi. a"));
}

// Deleting the "x" leaves "Hi. " with the caret at 4, where a letter would normally be
// capitalised. The deletion just before suppresses that for the next insert, which also clears
// lastActionWasADeletion.
TEST_F(TypingTest, aLetterAfterADeletionIsNotCapitalised)
{
    EditorController &controller = openScript();
    BaseItem &paragraph = nth(controller, ItemType::general);
    setText(paragraph, QStringLiteral("Hi. x"));
    caretAt(controller, paragraph, 5);
    controller.deleting().deleteBackward();
    settle();
    ASSERT_EQ(textOf(paragraph), QStringLiteral("Hi. "));
    controller.typing().insert(QStringLiteral("a"));
    EXPECT_EQ(textOf(paragraph), QStringLiteral("Hi. a"));
    EXPECT_FALSE(controller.lastActionWasADeletion);
    // The flag is clear by now, so the small "b" has another cause: the text begins with a full
    // stop and is inserted as one piece.
    controller.typing().insert(QStringLiteral(". b"));
    EXPECT_EQ(textOf(paragraph), QStringLiteral("Hi. a. b")) << "only the first character of a text is looked at";
}

// Offset 6 keeps "First " and offset 7 drops "Second ", so the rest, "one here.", joins the first
// paragraph behind the typed "x". The caret ends at 7, just past it.
TEST_F(TypingTest, typingReplacesASelectedRangeAndMovesTheCaret)
{
    EditorController &controller = openScript();
    BaseItem &first = nth(controller, ItemType::general, 0);
    BaseItem &second = nth(controller, ItemType::general, 1);
    selectRange(controller, first, 6, second, 7);
    controller.typing().insert(QStringLiteral("x"));
    settle();
    EXPECT_EQ(textOf(first), QStringLiteral("First xone here."));
    EXPECT_EQ(caret(controller), QStringLiteral("First xone here.|7-7"));
    // The second paragraph may have been removed from the context or merely detached; either will
    // do. The object must still exist to be asked.
    EXPECT_TRUE(second.removedFromContext() || !second.attached());
}

// Two inserts with settle() between them still form one undo step. The caret goes back to 5, where
// typing began, and redo puts it at 11, which is 5 plus 4 plus 2.
TEST_F(TypingTest, typingIsOneUndoStepThatPutsTheCaretBack)
{
    EditorController &controller = openScript();
    BaseItem &paragraph = nth(controller, ItemType::general);
    caretAt(controller, paragraph, 5);
    controller.typing().insert(QStringLiteral(" new"));
    settle();
    controller.typing().insert(QStringLiteral("er"));
    settle();
    ASSERT_EQ(textOf(paragraph), QStringLiteral("First newer paragraph."));
    controller.undo();
    settle();
    EXPECT_EQ(textOf(paragraph), QStringLiteral("First paragraph."));
    EXPECT_EQ(caret(controller), QStringLiteral("First paragraph.|5-5"));
    controller.redo();
    settle();
    EXPECT_EQ(textOf(paragraph), QStringLiteral("First newer paragraph."));
    EXPECT_EQ(caret(controller), QStringLiteral("First newer paragraph.|11-11"));
}

TEST_F(TypingTest, textTypedInRevisionModeCarriesTheRevision)
{
    EditorController &controller = openScript();
    controller.revision().setRevisionMode(true);
    settle();
    BaseItem &paragraph = nth(controller, ItemType::general);
    caretAt(controller, paragraph, 5);
    controller.typing().insert(QStringLiteral("XY"));
    EXPECT_EQ(textOf(paragraph), QStringLiteral("FirstXY paragraph."));
    // A range is offset and length: 5 and 2 cover the typed "XY", while 9 and 2 lie inside the old
    // word "paragraph" and must stay unmarked.
    EXPECT_TRUE(paragraph.starIn(TextRange{5, 2}).contains(controller.revision().uniqId()));
    EXPECT_FALSE(paragraph.starIn(TextRange{9, 2}).contains(controller.revision().uniqId()));
}

TEST_F(TypingTest, nothingIsTypedIntoAnOlderRevision)
{
    EditorController &controller = openScript(kitchenScene(), QStringLiteral("Screenplay"), {}, 1);
    ASSERT_TRUE(controller.revision().next()) << "the window shows version 1, the older revision";
    BaseItem &paragraph = nth(controller, ItemType::general);
    caretAt(controller, paragraph, 5);
    // Emptied so that entries from opening the window do not count. The three attempts below must
    // leave exactly one "w1:tried" entry.
    log->clear();
    controller.typing().insert(QStringLiteral("a"));
    controller.typing().insertTextConsideringQuotes(QStringLiteral("\""));
    controller.typing().toggleTab();
    settle();
    EXPECT_EQ(textOf(paragraph), QStringLiteral("First paragraph."));
    EXPECT_EQ(log->count(QStringLiteral("w1:tried")), 1) << log->join(u'\n').toStdString();
}

// --- Smart quotes

struct QuoteCase
{
    const char *name;
    QString key; // "double" or "single"
    // Without a value the key is removed from the metadata, which is a different case from a
    // stored 0.
    std::optional<qint64> style;
    QString before;
    qsizetype caret;
    QString typed;
    QString after;
};

TEST_F(TypingTest, aTypedQuoteBecomesTheQuoteOfTheStyle)
{
    const QString dq = QStringLiteral("\""), sq = QStringLiteral("'");
    // Whether a quote opens or closes depends on the quotes of the same kind before the caret:
    // none or a finished pair means open, one unmatched means close. So a word behind one opening
    // quote gets a closing one, and a text with a complete pair gets an opening one. Double quotes
    // do not count for single ones. Style 0, a missing style and numbers outside 0-6 leave the
    // straight character.
    const QuoteCase cases[] = {
        {"double style 2 opens in an empty paragraph", "double", 2, QString(), 0, dq, QStringLiteral("\u201C")},
        {"double style 2 closes after a quote and a word", "double", 2, QStringLiteral("\u201Cword"), 5, dq,
         QStringLiteral("\u201Cword\u201D")},
        {"double style 2 opens again after a pair", "double", 2, QStringLiteral("\u201Ca\u201D "), 4, dq,
         QStringLiteral("\u201Ca\u201D \u201C")},
        {"style 0 keeps the straight quote", "double", 0, QStringLiteral("a "), 2, dq, QStringLiteral("a \"")},
        {"no style stored: straight", "double", std::nullopt, QStringLiteral("a "), 2, dq, QStringLiteral("a \"")},
        {"style outside 0-6: straight", "double", 9, QStringLiteral("a "), 2, dq, QStringLiteral("a \"")},
        {"negative style: straight", "double", -1, QStringLiteral("a "), 2, dq, QStringLiteral("a \"")},
        {"double style 3 opens with guillemets", "double", 3, QStringLiteral("a "), 2, dq, QStringLiteral("a \u00AB")},
        {"double style 4 closes", "double", 4, QStringLiteral("\u00BBa"), 2, dq, QStringLiteral("\u00BBa\u00AB")},
        {"double style 5 opens low", "double", 5, QString(), 0, dq, QStringLiteral("\u201E")},
        {"double style 5 closes high", "double", 5, QStringLiteral("\u201Ea"), 2, dq, QStringLiteral("\u201Ea\u201C")},
        {"double style 6 closes", "double", 6, QStringLiteral("\u201Ea"), 2, dq, QStringLiteral("\u201Ea\u201D")},
        {"single style 2 opens", "single", 2, QStringLiteral("a "), 2, sq, QStringLiteral("a \u2018")},
        {"single style 2 closes", "single", 2, QStringLiteral("\u2018a"), 2, sq, QStringLiteral("\u2018a\u2019")},
        {"single style 1 is one character both ways", "single", 1, QStringLiteral("\u2019a"), 2, sq,
         QStringLiteral("\u2019a\u2019")},
        {"single style 3 opens", "single", 3, QString(), 0, sq, QStringLiteral("\u2039")},
        {"single style 6 closes", "single", 6, QStringLiteral("\u201Aa"), 2, sq, QStringLiteral("\u201Aa\u2019")},
        {"single quotes ignore double quotes", "single", 2, QStringLiteral("\u201Ca"), 2, sq,
         QStringLiteral("\u201Ca\u2018")},
        // The emoji counts as one character: one quote before the caret, so the quote closes.
        {"an emoji before the caret", "double", 2, QStringLiteral("\u201C\U0001F600"), 2, dq,
         QStringLiteral("\u201C\U0001F600\u201D")},
    };
    EditorController &controller = openScript();
    BaseItem &paragraph = nth(controller, ItemType::general);
    for (const QuoteCase &row : cases) {
        SCOPED_TRACE(row.name);
        // The rows share one document, so a style would linger into the next row. The "no style
        // stored" row therefore has to remove the value left by the row before it.
        if (row.style)
            controller.setMetadata(ArchiveValue(*row.style), row.key);
        else
            session->packageManager().metadata()->remove(row.key);
        setText(paragraph, row.before);
        caretAt(controller, paragraph, row.caret);
        controller.typing().insertTextConsideringQuotes(row.typed);
        // Simply appending the typed text gives the expected value because the caret is at the end
        // of the text in these rows. A row with the caret elsewhere would need another
        // expectation.
        EXPECT_EQ(textOf(paragraph), row.before + row.typed) << "the straight quote comes first";
        settle();
        EXPECT_EQ(textOf(paragraph), row.after);
        EXPECT_EQ(controller.selection().startOffset(), row.caret + 1);
    }
}

// Metadata for openScript(), so that both quote styles are in place from the start.
ArchiveMap quoteStyles(qint64 doubleStyle, qint64 singleStyle)
{
    ArchiveMap styles;
    styles.insert(QStringLiteral("double"), ArchiveValue(doubleStyle));
    styles.insert(QStringLiteral("single"), ArchiveValue(singleStyle));
    return styles;
}

// The selected word is kept, not replaced as it would be by a letter. At first just the straight
// quote stands before it; settle() turns that into the opening quote and adds the closing one. The
// caret lands at 10: 4 characters, a quote, 4 letters and a quote.
TEST_F(TypingTest, aQuoteTypedOverAWordWrapsIt)
{
    EditorController &controller = openScript(kitchenScene(), QStringLiteral("Screenplay"), quoteStyles(2, 2));
    BaseItem &paragraph = nth(controller, ItemType::general);
    setText(paragraph, QStringLiteral("say word now"));
    selectRange(controller, paragraph, 4, paragraph, 8);
    controller.typing().insertTextConsideringQuotes(QStringLiteral("'"));
    EXPECT_EQ(textOf(paragraph), QStringLiteral("say 'word now"));
    settle();
    EXPECT_EQ(textOf(paragraph), QStringLiteral("say \u2018word\u2019 now"));
    EXPECT_EQ(caret(controller), QStringLiteral("say \u2018word\u2019 now|10-10"));
}

// The opening quote goes to offset 6 of the first paragraph and the closing one to offset 6 of the
// second, right behind "Second". The caret follows at 7 and the text in between stays.
TEST_F(TypingTest, aQuoteOverARangeOfTwoItemsClosesAfterTheLastSelectedCharacter)
{
    EditorController &controller = openScript(kitchenScene(), QStringLiteral("Screenplay"), quoteStyles(2, 2));
    BaseItem &first = nth(controller, ItemType::general, 0);
    BaseItem &second = nth(controller, ItemType::general, 1);
    selectRange(controller, first, 6, second, 6);
    controller.typing().insertTextConsideringQuotes(QStringLiteral("\""));
    settle();
    EXPECT_EQ(textOf(first), QStringLiteral("First \u201Cparagraph."));
    EXPECT_EQ(textOf(second), QStringLiteral("Second\u201D one here."));
    EXPECT_EQ(caret(controller), QStringLiteral("Second\u201D one here.|7-7"));
}

// The exchange of the quote is an undo step of its own, so getting back to the original text takes
// two undos, and redo goes through the same two stages.
TEST_F(TypingTest, undoAfterAQuoteBringsTheStraightQuoteBackFirst)
{
    EditorController &controller = openScript(kitchenScene(), QStringLiteral("Screenplay"), quoteStyles(2, 2));
    BaseItem &paragraph = nth(controller, ItemType::general);
    caretAt(controller, paragraph, 6);
    controller.typing().insertTextConsideringQuotes(QStringLiteral("\""));
    settle();
    ASSERT_EQ(textOf(paragraph), QStringLiteral("First \u201Cparagraph."));
    controller.undo();
    settle();
    EXPECT_EQ(textOf(paragraph), QStringLiteral("First \"paragraph."));
    controller.undo();
    settle();
    EXPECT_EQ(textOf(paragraph), QStringLiteral("First paragraph."));
    EXPECT_EQ(caret(controller), QStringLiteral("First paragraph.|6-6"));
    controller.redo();
    settle();
    EXPECT_EQ(textOf(paragraph), QStringLiteral("First \"paragraph."));
    controller.redo();
    settle();
    EXPECT_EQ(textOf(paragraph), QStringLiteral("First \u201Cparagraph."));
}

TEST_F(TypingTest, aPendingQuoteReplacementDoesNothingOnceTheWindowIsGone)
{
    EditorController &controller = openScript(kitchenScene(), QStringLiteral("Screenplay"), quoteStyles(2, 2));
    EditorController &second = openWindow();
    BaseItem &paragraph = nth(second, ItemType::general);
    caretAt(second, paragraph, 6);
    second.typing().insertTextConsideringQuotes(QStringLiteral("\""));
    // Closing comes before settle(), while the exchange is still pending, so the straight quote
    // remains. The text is then read through the first window, which shows the same document, as
    // the second controller must not be used any more.
    session->closeController(second);
    settle();
    EXPECT_EQ(textOf(nth(controller, ItemType::general)), QStringLiteral("First \"paragraph."));
}

TEST(QuotesTest, theTableAndItsQueries)
{
    EXPECT_TRUE(Quotes::isQuote(QStringLiteral("\u201E")));
    EXPECT_TRUE(Quotes::isQuote(QStringLiteral("\u203A")));
    EXPECT_FALSE(Quotes::isQuote(QStringLiteral("a")));
    // The first argument chooses opening or closing, the second double or single, the third the
    // style.
    EXPECT_EQ(Quotes::quotes(true, true, 2), QStringLiteral("\u201C"));
    EXPECT_EQ(Quotes::quotes(false, true, 2), QStringLiteral("\u201D"));
    EXPECT_EQ(Quotes::quotes(true, false, 5), QStringLiteral("\u201A"));
    EXPECT_EQ(Quotes::quotes(false, false, 5), QStringLiteral("\u2018"));
    EXPECT_EQ(Quotes::quotes(true, false, 7), QStringLiteral("'")) << "an index outside 0-6 is straight";
    // The last argument is the caret offset, and quotes before it are counted: none at 0, one at
    // 2, two at 3, hence open, close, open. Style 0 has the same character on both sides and still
    // alternates in this way.
    EXPECT_TRUE(Quotes::shouldOpen(2, true, QStringLiteral("\u201Ca\u201D"), 0));
    EXPECT_FALSE(Quotes::shouldOpen(2, true, QStringLiteral("\u201Ca\u201D"), 2));
    EXPECT_TRUE(Quotes::shouldOpen(2, true, QStringLiteral("\u201Ca\u201D"), 3));
    EXPECT_TRUE(Quotes::shouldOpen(0, true, QStringLiteral("\"a\""), 3));
    EXPECT_FALSE(Quotes::shouldOpen(0, true, QStringLiteral("\"a\""), 2));
}

// --- Tab

TEST_F(TypingTest, tabOnlyAtTheStartOfTheItemsOwnText)
{
    std::vector<Paragraph> script = kitchenScene();
    // Puts a parenthetical second among the children of the scene's fourth child. kitchenScene()
    // must keep at least four children there, the fourth with a child of its own, or the index is
    // out of range.
    script[0].children[3].children.insert(script[0].children[3].children.begin() + 1,
                                          Paragraph{ItemType::parenthetical, QStringLiteral("(softly)")});
    EditorController &controller = openScript(script);
    BaseItem &paragraph = nth(controller, ItemType::general);
    caretAt(controller, paragraph, 0);
    controller.typing().toggleTab();
    EXPECT_EQ(textOf(paragraph), QStringLiteral("\tFirst paragraph."));
    caretAt(controller, paragraph, 5);
    controller.typing().toggleTab();
    EXPECT_EQ(textOf(paragraph), QStringLiteral("\tFirst paragraph.")) << "nothing in the middle";

    BaseItem &parenthetical = nth(controller, ItemType::parenthetical);
    // The opening bracket is the static prefix, so the item's own text starts at offset 1 and the
    // tab is accepted there.
    caretAt(controller, parenthetical, 1);
    controller.typing().toggleTab();
    EXPECT_EQ(textOf(parenthetical), QStringLiteral("(\tsoftly)")) << "behind the static prefix";
}

// --- Auto-indent

TEST_F(TypingTest, autoIndentIsABookSetting)
{
    // No auto-indent value is passed in, so this shows the default of a Novel. Each toggle then
    // stores an explicit value, including true the second time, rather than removing the key.
    EditorController &book = openScript(bookSection(), QStringLiteral("Novel"));
    EXPECT_TRUE(book.autoIndenting()) << "on when the document never said otherwise";
    book.typing().toggleAutoIndent();
    EXPECT_FALSE(book.autoIndenting());
    EXPECT_EQ(session->packageManager().metadata()->metadata(PackageMetadata::autoIndentKey), ArchiveValue(false));
    book.typing().toggleAutoIndent();
    EXPECT_TRUE(book.autoIndenting());
    EXPECT_EQ(session->packageManager().metadata()->metadata(PackageMetadata::autoIndentKey), ArchiveValue(true));
}

TEST_F(TypingTest, autoIndentStaysOffInAScreenplay)
{
    ArchiveMap off;
    off.insert(PackageMetadata::autoIndentKey, ArchiveValue(false));
    EditorController &screenplay = openScript(kitchenScene(), QStringLiteral("Screenplay"), off);
    EXPECT_FALSE(screenplay.autoIndenting());
    // The toggle changes the stored value to true, yet autoIndenting() stays false. The metadata
    // alone does not tell whether indenting is in effect.
    screenplay.typing().toggleAutoIndent();
    EXPECT_EQ(session->packageManager().metadata()->metadata(PackageMetadata::autoIndentKey), ArchiveValue(true));
    EXPECT_FALSE(screenplay.autoIndenting());
}

TEST_F(TypingTest, autoIndentMovesTheCaretOfAnEmptyBookParagraph)
{
    EditorController &book = openScript(bookSection(), QStringLiteral("Novel"));
    BaseItem &second = nth(book, ItemType::general, 1);
    setText(second, QString());
    caretAt(book, second, 0);
    // Measured first, while indenting is still on by default. The paragraph is empty, so the
    // horizontal distance between the two caret positions is the indent alone.
    const auto indented = book.selection().caretRect(second, 0, true);
    book.typing().toggleAutoIndent();
    settle();
    const auto plain = book.selection().caretRect(second, 0, true);
    ASSERT_TRUE(indented && plain);
    EXPECT_DOUBLE_EQ(indented->canonical.x() - plain->canonical.x(), 25);
}

// --- A prefix typed into a heading

struct TypedPrefixCase
{
    const char *name;
    QString before;
    qsizetype caret;
    QStringList typed; // one insert each, as keys arrive
    QString after;
    qsizetype caretAfter;
};

TEST_F(TypingTest, aPrefixTypedAfterTheShownOneReplacesIt)
{
    // A complete prefix typed right behind the shown one takes its place. "INT. " plus "INT. "
    // shrinks back to 5 characters and "KITCHEN" brings the caret to 12. The closing blank
    // completes a prefix, so "INT." without it is kept and the caret stands at 9. "int. " ends as
    // "Int. " because its first letter follows a full stop and a blank and is capitalised. Behind
    // "HALL " a prefix is ordinary text.
    const TypedPrefixCase cases[] = {
        {"the same prefix, key by key", QStringLiteral("INT. "), 5,
         {"I", "N", "T", ".", " ", "K", "I", "T", "C", "H", "E", "N"}, QStringLiteral("INT. KITCHEN"), 12},
        {"the same prefix at once", QStringLiteral("INT. "), 5, {"INT. KITCHEN"}, QStringLiteral("INT. KITCHEN"), 12},
        {"in small letters", QStringLiteral("INT. "), 5, {"int. "}, QStringLiteral("Int. "), 5},
        {"the exterior over the interior", QStringLiteral("INT. "), 5, {"EXT.", " "}, QStringLiteral("EXT. "), 5},
        {"the combined one", QStringLiteral("INT. "), 5, {"INT./", "EXT. "}, QStringLiteral("INT./EXT. "), 10},
        {"before a place typed earlier", QStringLiteral("INT. HALL"), 5, {"EXT. "}, QStringLiteral("EXT. HALL"), 5},
        {"a place only", QStringLiteral("INT. "), 5, {"KITCHEN"}, QStringLiteral("INT. KITCHEN"), 12},
        {"a prefix not yet complete", QStringLiteral("INT. "), 5, {"INT."}, QStringLiteral("INT. INT."), 9},
        {"a prefix after the place", QStringLiteral("INT. HALL "), 10, {"EXT. "}, QStringLiteral("INT. HALL EXT. "), 15},
    };
    EditorController &controller = openScript();
    BaseItem &heading = nth(controller, ItemType::intExt);
    for (const TypedPrefixCase &row : cases) {
        SCOPED_TRACE(row.name);
        setText(heading, row.before);
        caretAt(controller, heading, row.caret);
        for (const QString &piece : row.typed)
            controller.typing().insert(piece);
        // No settle() in between: the prefix is replaced during the insert, unlike a quote.
        EXPECT_EQ(textOf(heading), row.after);
        EXPECT_EQ(controller.selection().startOffset(), row.caretAfter);
        settle();
    }
}

TEST_F(TypingTest, aRetypedPrefixIsUndoneWithTheTyping)
{
    EditorController &controller = openScript();
    controller.revision().setRevisionMode(true);
    settle();
    BaseItem &heading = nth(controller, ItemType::intExt);
    setText(heading, QStringLiteral("INT. "));
    caretAt(controller, heading, 5);
    settle();
    controller.typing().insert(QStringLiteral("EXT. "));
    settle();
    controller.typing().insert(QStringLiteral("YARD"));
    settle();
    ASSERT_EQ(textOf(heading), QStringLiteral("EXT. YARD"));
    // Nine characters are the whole of "EXT. YARD", with the retyped prefix.
    EXPECT_TRUE(heading.starIn(TextRange{0, 9}).contains(controller.revision().uniqId()));
    // A single undo takes back the place, the typed prefix and the replacement of the old one
    // together.
    controller.undo();
    settle();
    EXPECT_EQ(textOf(heading), QStringLiteral("INT. "));
    EXPECT_EQ(caret(controller), QStringLiteral("INT. |5-5"));
}

// --- Queries about the caret

TEST_F(TypingTest, emptyHeadingsAndEmptyParagraphs)
{
    EditorController &controller = openScript();
    // The cast is unchecked and holds because nth() was asked for an intExt item. It gives access
    // to the three prefix texts used below.
    auto &heading = static_cast<IntExt &>(nth(controller, ItemType::intExt));
    BaseItem &paragraph = nth(controller, ItemType::general);
    caretAt(controller, heading, 0);
    EXPECT_FALSE(controller.typing().atEmptyIntExt());
    // A heading that holds nothing but a prefix counts as empty, whichever prefix it is, though
    // not as an empty element. The caret is placed again after each setText(), since the queries
    // go by its position.
    for (const QString &prefix : {heading._INT(), heading._INTEXT(), heading._EXT()}) {
        setText(heading, prefix);
        caretAt(controller, heading, 0);
        EXPECT_TRUE(controller.typing().atEmptyIntExt()) << prefix.toStdString();
        EXPECT_FALSE(controller.typing().atEmptyElement());
    }
    caretAt(controller, paragraph, 0);
    EXPECT_FALSE(controller.typing().atEmptyIntExt());
    EXPECT_FALSE(controller.typing().atEmptyElement());
    setText(paragraph, QString());
    caretAt(controller, paragraph, 0);
    EXPECT_TRUE(controller.typing().atEmptyElement());
}

} // namespace
