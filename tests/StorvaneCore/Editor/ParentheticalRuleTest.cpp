/*
 * Types an opening parenthesis into a small script and checks when that line turns into a
 * parenthetical with its closing parenthesis. speechEndingWith builds one general paragraph and
 * one speech, a test sets the caret and types through the controller, and the result is read back
 * as a text dump of the script. Each test calls settle after typing, and again after undo, before
 * it reads anything.
 */
#include "EditingTestSupport.h"

#include "Editor/EditorTyping.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Selection/Selection.h"

#include <gtest/gtest.h>

using namespace EditingTestSupport;

namespace {

class ParentheticalRuleTest : public EditingFixture
{
};

// A speech whose last line is `last` (its kind and text), below a general paragraph.
std::vector<Paragraph> speechEndingWith(ItemType kind, const QString &text)
{
    return {Paragraph{ItemType::scene, std::nullopt,
                      {
                          {ItemType::general, QStringLiteral("Before.")},
                          {ItemType::statement, std::nullopt,
                           {{ItemType::persona, QStringLiteral("ANNA")},
                            {ItemType::dialog, QStringLiteral("Hello.")},
                            {kind, text}}},
                      }}};
}

struct RuleCase
{
    const char *name;
    ItemType kind;     // the kind of the line typed into, the last of the speech
    QString text;      // its text before
    qsizetype offset;  // the caret
    QString typed;
    std::string after; // the speech afterwards
    // The text of the caret's line, a bar, then the start and end of the selection: "()|1-1" is a
    // bare caret between the parentheses, "(softly)|1-7" has the six letters of softly selected.
    QString caret;
};

TEST_F(ParentheticalRuleTest, anOpeningParenthesisAtTheStartOfALineInASpeechStartsAParenthetical)
{
    // The first two rows meet both conditions, caret at offset 0 and exactly "(" typed. The last
    // two break one each, and there the line stays dialogue with the typed text as it is.
    const RuleCase cases[] = {
        {"empty dialogue after dialogue", ItemType::dialog, QString(), 0, QStringLiteral("("),
         "statement\npersona ANNA\ndialog Hello.\nparenthetical ()\n", QStringLiteral("()|1-1")},
        {"dialogue with text, at its start", ItemType::dialog, QStringLiteral("softly"), 0, QStringLiteral("("),
         "statement\npersona ANNA\ndialog Hello.\nparenthetical (softly)\n", QStringLiteral("(softly)|1-7")},
        {"not at the start", ItemType::dialog, QStringLiteral("ab"), 1, QStringLiteral("("),
         "statement\npersona ANNA\ndialog Hello.\ndialog a(b\n", QStringLiteral("a(b|2-2")},
        {"more than the parenthesis", ItemType::dialog, QString(), 0, QStringLiteral("(a"),
         "statement\npersona ANNA\ndialog Hello.\ndialog (a\n", QStringLiteral("(a|2-2")},
    };
    for (const RuleCase &row : cases) {
        SCOPED_TRACE(row.name);
        EditorController &controller = openScript(speechEndingWith(row.kind, row.text));
        // The index counts from zero within a kind. "Hello." is dialogue 0, so a last line of
        // dialogue is number 1.
        caretAt(controller, nth(controller, row.kind, row.kind == ItemType::dialog ? 1 : 0), row.offset);
        controller.typing().insertTextConsideringQuotes(row.typed);
        settle();
        const std::string all = script(controller).toStdString();
        // The dump also holds the scene and the general paragraph, so the speech is looked for as
        // a part of it. The closing newline in the expected text pins the end of the last line: a
        // stray character after "(a" would fail.
        EXPECT_NE(all.find(row.after), std::string::npos) << all;
        EXPECT_EQ(caret(controller), row.caret);
        EXPECT_FALSE(controller.lastActionWasADeletion);
        EXPECT_TRUE(controller.rootItem().validate().ok());
    }
}

TEST_F(ParentheticalRuleTest, outsideASpeechTheParenthesisIsTyped)
{
    EditorController &controller = openScript(speechEndingWith(ItemType::dialog, QString()));
    BaseItem &before = nth(controller, ItemType::general);
    // Emptied so that the caret stands at the start of an empty line, as in the first row of the
    // table above, and only the place outside a speech differs.
    setText(before, QString());
    caretAt(controller, before, 0);
    controller.typing().insertTextConsideringQuotes(QStringLiteral("("));
    settle();
    // Looking the line up by its kind also shows that it is still a general paragraph, and no
    // closing parenthesis was added.
    EXPECT_EQ(textOf(nth(controller, ItemType::general)), QStringLiteral("("));
}

TEST_F(ParentheticalRuleTest, undoTurnsTheParentheticalBack)
{
    EditorController &controller = openScript(speechEndingWith(ItemType::dialog, QString()));
    const QString before = script(controller);
    caretAt(controller, nth(controller, ItemType::dialog, 1), 0);
    controller.typing().insertTextConsideringQuotes(QStringLiteral("("));
    settle();
    // Without this check the last comparison would also pass if typing had changed nothing.
    ASSERT_NE(script(controller), before);
    controller.undo();
    settle();
    EXPECT_EQ(script(controller), before);
}

} // namespace
