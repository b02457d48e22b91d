/*
 * Checks where the caret may stand in a script tree, how it moves by character and by word, and
 * which format problem an item reports. The fixture builds one small scene, and most cases are
 * tables that start from an item and an offset and name the expected item and offset, where an
 * empty place means there is nowhere to go. Offsets count characters as a reader sees them, not
 * the UTF-16 units of QString, which the emoji and combining-mark cases would expose.
 */
#include "Model/FormatProblem.h"

#include "TreeFixture.h"

#include <ostream>

void PrintTo(const CaretPlace &place, std::ostream *stream)
{
    QString label = QStringLiteral("<none>");
    if (place.item)
        label = place.item->attributedString() ? place.item->attributedString()->string() : rawValue(place.item->type());
    *stream << '(' << label.toStdString() << ", " << place.offset << ')';
}

void PrintTo(const FormatProblem &problem, std::ostream *stream)
{
    *stream << '(' << int(problem.key) << ", " << problem.start << ", " << problem.length << ')';
}

namespace {

// Root
//   Scene(IntExt"INT. X" General"ab" Statement(Persona"BOB" Parenthetical"(a)" Dialogue"hi")
//         Figure(Image) General"hidden" (omitted) General"end")
class CaretPlacesTest : public TreeFixture
{
protected:
    // The omitted paragraph and the figure are kept in members; the figure has no text of its own
    // by which find could look it up.
    void SetUp() override
    {
        hidden = leaf(ItemType::general, QStringLiteral("hidden"));
        hidden->setOmitted(true);
        figure = node(ItemType::figure, {node(ItemType::image)});
        underRoot({node(ItemType::scene,
                        {leaf(ItemType::intExt, QStringLiteral("INT. X")), leaf(ItemType::general, QStringLiteral("ab")),
                         node(ItemType::statement, {leaf(ItemType::persona, QStringLiteral("BOB")),
                                                    leaf(ItemType::parenthetical, QStringLiteral("(a)")),
                                                    leaf(ItemType::dialog, QStringLiteral("hi"))}),
                         figure, hidden, leaf(ItemType::general, QStringLiteral("end"))})});
    }

    // Returns the first item with this text, so labels should be unique in the tree. ADD_FAILURE
    // records the miss but does not stop the test, and the null pointer still goes to the caller.
    BaseItem *find(const QString &label)
    {
        BaseItem *found = document.root()->findFirst([&label](BaseItem &item) { return textOf(&item) == label; });
        if (!found)
            ADD_FAILURE() << "no item " << label.toStdString();
        return found;
    }

    BaseItem *hidden = nullptr;
    BaseItem *figure = nullptr;
};

} // namespace

// A text of n characters has n + 1 places, so the empty one has 1 and the emoji with an accented
// letter 3. The parenthetical has 3 and not 4, as the place behind its closing bracket is not
// counted. The omitted paragraph keeps its 7 places but is not editable.
TEST_F(CaretPlacesTest, PlacesPerKind)
{
    struct Case
    {
        const char *name;
        BaseItem *item;
        qsizetype places;
        bool editable;
    };
    const Case cases[] = {
        {"parenthetical with one letter", find(QStringLiteral("(a)")), 3, true},
        {"empty general", leaf(ItemType::general, QString()), 1, true},
        {"emoji general", leaf(ItemType::general, grinning + eAcute), 3, true},
        {"figure", figure, 2, false},
        {"table of contents", node(ItemType::toc), 0, false},
        {"table-of-contents container", node(ItemType::tocContainer), 0, false},
        {"scene", find(QStringLiteral("INT. X"))->parent(), 0, false},
        {"omitted general", hidden, 7, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.item->availableCaretPlaces(), c.places);
        // For an item without places this is -1, so the result must be checked before it is used
        // as an offset.
        EXPECT_EQ(c.item->lastValidCaretOffset(), c.places - 1);
        EXPECT_EQ(c.item->isEditable(), c.editable);
    }
    BaseItem *parenthetical = find(QStringLiteral("(a)"));
    EXPECT_EQ(parenthetical->caretPlaceLeftOf(2), (CaretPlace{parenthetical, 1}));
    EXPECT_EQ(parenthetical->caretPlaceLeftOf(1).item, find(QStringLiteral("BOB"))); // leaves the item
}

// A move past the last place continues in the next item that can hold the caret. From the figure
// at 1 it passes the image and the omitted paragraph and lands at the start of end. A
// parenthetical is entered at 1, behind its bracket, from the left and at 2 from the right.
TEST_F(CaretPlacesTest, CharacterMovesCrossItemsAndSkipThoseWithoutPlaces)
{
    BaseItem *heading = find(QStringLiteral("INT. X"));
    BaseItem *ab = find(QStringLiteral("ab"));
    BaseItem *bob = find(QStringLiteral("BOB"));
    BaseItem *parenthetical = find(QStringLiteral("(a)"));
    BaseItem *hi = find(QStringLiteral("hi"));
    BaseItem *end = find(QStringLiteral("end"));
    struct Case
    {
        const char *name;
        BaseItem *item;
        qsizetype offset;
        bool right;
        CaretPlace expected;
    };
    const Case cases[] = {
        {"within a text", ab, 1, true, {ab, 2}},
        {"end of a heading to the next paragraph", heading, 6, true, {ab, 0}},
        {"start of a paragraph back to the heading's end", ab, 0, false, {heading, 6}},
        {"cue into a parenthetical, behind its prefix", bob, 3, true, {parenthetical, 1}},
        {"parenthetical's last place to the dialogue", parenthetical, 2, true, {hi, 0}},
        {"dialogue back to the parenthetical's last place", hi, 0, false, {parenthetical, 2}},
        {"dialogue into the figure", hi, 2, true, {figure, 0}},
        {"across the figure", figure, 0, true, {figure, 1}},
        {"over the image and the omitted paragraph", figure, 1, true, {end, 0}},
        {"back over them", end, 0, false, {figure, 1}},
        {"first place of the document", heading, 0, false, {}},
        {"last place of the document", end, 3, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.right ? c.item->caretPlaceRightOf(c.offset) : c.item->caretPlaceLeftOf(c.offset), c.expected);
    }

    EXPECT_EQ(document.root()->firstItemWithCaretPlaces(), heading);
    EXPECT_EQ(document.root()->lastItemWithCaretPlaces(), end);
    EXPECT_EQ(figure->firstItemWithCaretPlaces(), figure); // the deepest first is the image: its figure
    // The two searches differ at the figure: it holds the caret but has no text, so the text
    // search passes it and the omitted paragraph.
    EXPECT_EQ(hi->nextTextItem(), end);
    EXPECT_EQ(hi->nextItemWithCaretPlaces(), figure);
    EXPECT_EQ(end->previousItemWithCaretPlaces(), figure);
    EXPECT_EQ(heading->previousItemWithCaretPlaces(), nullptr);
    end->setOmitted(true);
    EXPECT_EQ(document.root()->lastItemWithCaretPlaces(), figure);
}

// Moving right goes to the next word start, or to the end of the text if there is none: 0 to 6 in
// hello world, but 7 to 11. In the emoji text the blank is at 2 and x at 3. Moving left from the
// following item skips the blank at the end of one two and stops at 4, the start of two.
TEST_F(CaretPlacesTest, WordMovesStopAtWordStartsInCharacters)
{
    BaseItem *scene = find(QStringLiteral("INT. X"))->parent();
    BaseItem *words = leaf(ItemType::general, QStringLiteral("hello world"));
    BaseItem *emoji = leaf(ItemType::general, grinning + grinning + QStringLiteral(" x"));
    BaseItem *trailing = leaf(ItemType::general, QStringLiteral("one two "));
    BaseItem *following = leaf(ItemType::general, QStringLiteral("next"));
    // Appended behind end, these become the last items of the document, which the case with no
    // place to the right relies on.
    for (BaseItem *item : {words, emoji, trailing, following})
        scene->append(*item);
    struct Case
    {
        const char *name;
        BaseItem *item;
        qsizetype offset;
        bool right;
        CaretPlace expected;
    };
    const Case cases[] = {
        {"right from the start to the second word", words, 0, true, {words, 6}},
        {"right from inside the last word to the end", words, 7, true, {words, 11}},
        {"right over two emoji to the word after the blank", emoji, 0, true, {emoji, 3}},
        {"right from the end into the next item's start", words, 11, true, {emoji, 0}},
        {"left from the end to the last word's start", words, 11, false, {words, 6}},
        {"left from the second word to the start", words, 6, false, {words, 0}},
        {"left from the last word over the emoji", emoji, 4, false, {emoji, 3}},
        {"left from an item's start to the previous item's last word", following, 0, false, {trailing, 4}},
        {"left from the document's start", find(QStringLiteral("INT. X")), 0, false, {}},
        {"right from the document's end", following, 4, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.right ? c.item->caretPlaceWordRightOf(c.offset) : c.item->caretPlaceWordLeftOf(c.offset),
                  c.expected);
    }
}

// One problem is reported even if several apply: a text of blanks also has blanks at its borders
// and in a row, but counts as empty. Start and length mark the spot, so abc with two blanks behind
// it gives 3 and 2, and a blank behind two emoji starts at 2.
TEST_F(CaretPlacesTest, FormatCheckReportsTheFirstProblemInCharacters)
{
    struct Case
    {
        const char *name;
        QString text;
        std::optional<FormatProblem> expected;
    };
    using enum LocalizedString;
    const Case cases[] = {
        {"only blanks", QStringLiteral("   "), FormatProblem{FORMAT_PROBLEM_EMPTY_ITEM, 0, 0}},
        {"empty", QString(QLatin1String("")), FormatProblem{FORMAT_PROBLEM_EMPTY_ITEM, 0, 0}},
        {"leading blank", QStringLiteral(" a"), FormatProblem{FORMAT_PROBLEM_SPACE_AT_BORDER, 0, 1}},
        {"trailing blank after emoji", grinning + grinning + QStringLiteral(" "),
         FormatProblem{FORMAT_PROBLEM_SPACE_AT_BORDER, 2, 1}},
        {"double blank after the third character", QStringLiteral("abc  d"), FormatProblem{FORMAT_PROBLEM_DOUBLE_SPACE, 3, 2}},
        {"double blank after a combining mark", eAcute + QStringLiteral("  x"),
         FormatProblem{FORMAT_PROBLEM_DOUBLE_SPACE, 1, 2}},
        {"full stop without blank", QStringLiteral("Hello.World"),
         FormatProblem{FORMAT_PROBLEM_DOT_NOT_FOLLOWED_BY_SPACE, 7, 1}},
        {"fine", QStringLiteral("Fine. Really."), std::nullopt},
    };
    BaseItem *scene = find(QStringLiteral("INT. X"))->parent();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BaseItem *item = leaf(ItemType::general, c.text);
        scene->append(*item);
        EXPECT_EQ(item->hasError(), c.expected);
    }
}

TEST_F(CaretPlacesTest, FormatCheckOfTheSpeechOrder)
{
    using enum LocalizedString;
    // Builds a separate statement for each call, so the neighbours an item is judged by are
    // exactly the kinds passed in.
    const auto speech = [this](std::initializer_list<ItemType> kinds) {
        std::vector<BaseItem *> items;
        BaseItem *statement = node(ItemType::statement);
        for (ItemType kind : kinds) {
            items.push_back(leaf(kind, kind == ItemType::parenthetical ? QStringLiteral("(softly)") : QStringLiteral("Words")));
            statement->append(*items.back());
        }
        return items;
    };
    const FormatProblem noDialogue{FORMAT_PROBLEM_CHARACTER_WITHOUT_DIALOGUE, 0, 0};
    const FormatProblem noCharacter{FORMAT_PROBLEM_DIALOGUE_WITHOUT_CHARACTER, 0, 0};

    std::vector<BaseItem *> full = speech({ItemType::persona, ItemType::parenthetical, ItemType::dialog});
    for (BaseItem *item : full)
        EXPECT_EQ(item->hasError(), std::nullopt) << textOf(item).toStdString();
    // A cue covers one dialogue: the second has another dialogue before it and is reported as
    // lacking a character.
    std::vector<BaseItem *> doubled = speech({ItemType::persona, ItemType::dialog, ItemType::dialog});
    EXPECT_EQ(doubled[1]->hasError(), std::nullopt);
    EXPECT_EQ(doubled[2]->hasError(), noCharacter);
    EXPECT_EQ(speech({ItemType::persona})[0]->hasError(), noDialogue);
    EXPECT_EQ(speech({ItemType::parenthetical, ItemType::dialog})[0]->hasError(), noCharacter);
    EXPECT_EQ(speech({ItemType::persona, ItemType::parenthetical})[1]->hasError(), noDialogue);
    // The text comes first.
    std::vector<BaseItem *> blank = speech({ItemType::persona});
    // This lone cue also lacks a dialogue, so the result shows that the text check wins over the
    // order check.
    blank[0]->replace(QStringLiteral(" "), std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(blank[0]->hasError(), (FormatProblem{FORMAT_PROBLEM_EMPTY_ITEM, 0, 0}));
    EXPECT_EQ(node(ItemType::scene)->hasError(), std::nullopt);
}
