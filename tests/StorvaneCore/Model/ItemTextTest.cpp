/*
 * Exercises items that carry text: reading them, converting offsets, cycling through alternative
 * texts, and keeping deletion marks in place while the text is edited, split, joined or destroyed.
 * Each test builds a small tree with the fixture's leaf and node, drives a BaseItem and then
 * checks the Text that is current at that moment. Two ways of counting meet here: _range,
 * emptyRange and isOneWord take characters, while splitText and the mark positions count UTF-16
 * units. That is why emoji and accents written as two units appear throughout. Items without a
 * text, such as scenes, are checked beside them, because some calls answer quietly for them and
 * others fail.
 */
#include "Model/Deletion.h"
#include "Model/ItemFactory.h"
#include "Model/Revision.h"
#include "Services/Constants.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Template.h"
#include "Templates/Traits.h"
#include "Text/ParagraphStyle.h"

#include "TreeFixture.h"
#include "support/TextPrinters.h"

#include <algorithm>

namespace {

// Adds a reader for deletion marks that looks at the item's current text only. After a split or a
// change of alternative it therefore reports on whichever Text has become current; the marks of a
// tail have to be collected from that tail. The item must have a text, since the pointer is used
// without a test.
class ItemTextTest : public TreeFixture
{
protected:
    // The positions of the deletion marks of the item's text, sorted.
    static std::vector<qint64> markPositions(const BaseItem *item)
    {
        std::vector<qint64> positions;
        for (const Deletion *mark : item->text()->deletionMarks())
            positions.push_back(mark->position());
        // Sorting makes the expected vectors independent of the order in which the text hands out
        // its marks. Duplicates are kept, so an expectation of one position also proves that there
        // is only one mark there.
        std::sort(positions.begin(), positions.end());
        return positions;
    }
};

} // namespace

// A table of single items comes first, then a scene with children, to separate what an item says
// about its own text from what it gathers from its descendants.
TEST_F(ItemTextTest, ReadingAnItemsText)
{
    struct Case
    {
        const char *name;
        ItemType type;
        QString text;
        bool isEmpty;
        // Stricter than isEmpty: a parenthetical holding just "()" is empty for the reader, yet
        // its text has two characters, so isEmpty is true and isEmptyEmpty false.
        bool isEmptyEmpty;
        // True only for "INT" in the table. The full stop in "INT." spoils it, an empty text does
        // not qualify, and neither does the accented upper-case word, so accented capitals do not
        // count here.
        bool upperAlpha;
        // In UTF-16 units, not characters: the single emoji has length 2.
        qsizetype textLength;
    };
    const Case cases[] = {
        {"empty general", ItemType::general, QString(), true, true, false, 0},
        {"parenthetical with only its parentheses", ItemType::parenthetical, QStringLiteral("()"), true, false, false, 2},
        {"parenthetical with a word", ItemType::parenthetical, QStringLiteral("(a)"), false, false, false, 3},
        {"upper-case letters", ItemType::general, QStringLiteral("INT"), false, false, true, 3},
        {"with a full stop", ItemType::general, QStringLiteral("INT."), false, false, false, 4},
        {"lower case", ItemType::general, QStringLiteral("int"), false, false, false, 3},
        {"accented upper case", ItemType::general, QString::fromUtf8("\xC3\x89T\xC3\x89"), false, false, false, 3},
        {"emoji", ItemType::general, grinning, false, false, false, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BaseItem *item = leaf(c.type, c.text);
        EXPECT_TRUE(item->hasText());
        EXPECT_EQ(item->isEmpty(), c.isEmpty);
        EXPECT_EQ(item->isEmptyEmpty(), c.isEmptyEmpty);
        EXPECT_EQ(item->isUppercasedAndAlpha(), c.upperAlpha);
        EXPECT_EQ(item->textLength(), c.textLength);
        EXPECT_EQ(item->editableText(), c.text.isNull() ? QString(QLatin1String("")) : c.text);
    }

    // The scene has no text of its own, so its length is 0 and both emptiness tests hold, although
    // its children have words. Only editableText reaches down: it joins the descendants in tree
    // order without separators, "INT. A" + "BOB" + "Hi." giving "INT. ABOBHi.".
    BaseItem *scene = node(ItemType::scene, {leaf(ItemType::intExt, QStringLiteral("INT. A")),
                                             node(ItemType::statement, {leaf(ItemType::persona, QStringLiteral("BOB")),
                                                                        leaf(ItemType::dialog, QStringLiteral("Hi."))})});
    EXPECT_FALSE(scene->hasText());
    EXPECT_TRUE(scene->isEmpty());
    EXPECT_TRUE(scene->isEmptyEmpty());
    EXPECT_EQ(scene->textLength(), 0);
    EXPECT_EQ(scene->editableText(), QStringLiteral("INT. ABOBHi."));
    EXPECT_TRUE(scene->deletions().empty());
    EXPECT_TRUE(scene->starIn({0, 10}).isEmpty());

    BaseItem *heading = scene->firstChild();
    EXPECT_TRUE(heading->hasPrefix(QStringLiteral("INT.")));
    EXPECT_FALSE(heading->hasPrefix(QStringLiteral("int.")));
    EXPECT_TRUE(heading->hasPrefixIgnoringCase(QStringLiteral("int.")));
    // Any string starts with the empty prefix, so false here can only come from the scene having
    // no text.
    EXPECT_FALSE(scene->hasPrefix(QString(QLatin1String(""))));
}

TEST_F(ItemTextTest, OffsetsCountCharactersAndNeverCutOne)
{
    // "é😀 b": characters é, 😀, blank, b; UTF-16 units 2 + 2 + 1 + 1.
    BaseItem *item = leaf(ItemType::general, eAcute + grinning + QStringLiteral(" b"));
    // Characters 1 up to 3 are the emoji and the blank. The emoji starts at unit 2 and the blank
    // ends at unit 5, hence {2, 5}: the result is a start and an end, not a start and a length.
    EXPECT_EQ(item->_range(1, 3), (IndexRange{2, 5}));
    // An end past the last character is cut to the end of the text, 6 units, instead of failing.
    EXPECT_EQ(item->_range(0, 99), (IndexRange{0, 6}));
    EXPECT_EQ(item->emptyRange(2), (IndexRange{4, 4}));
    // The way back from units to characters: two characters lie before unit 4, and the second
    // argument adds 1 to them.
    EXPECT_EQ(item->offset(4, 1), 3);
    EXPECT_EQ(item->offset(3, 0), 1); // inside the emoji: not yet past it
    // Too large an end is tolerated, but an end before the start is a fatal error.
    EXPECT_THROW(item->_range(2, 1), FatalErrorThrown);

    BaseItem *scene = node(ItemType::scene);
    // Without a text there is nothing to convert, so even zero offsets are fatal. Callers must
    // make sure that the item has a text first.
    EXPECT_THROW(scene->_range(0, 0), FatalErrorThrown);
    EXPECT_THROW(scene->offset(0, 0), FatalErrorThrown);
}

TEST_F(ItemTextTest, OneWordMeansNoBlankBetweenTheOffsets)
{
    // The blank sits at offset 5, so 0..5 stops right before it and 6..11 starts right after it.
    // An empty range counts as one word, while a reversed one answers false and does not throw as
    // _range does.
    BaseItem *item = leaf(ItemType::general, QStringLiteral("hello world"));
    // Shows that the offsets are characters: "éé x" has its blank at character 2 but at unit 4.
    // The range 0..3 must therefore be false; counted in units it would end inside the second
    // accented letter and be true.
    BaseItem *accented = leaf(ItemType::general, eAcute + eAcute + QStringLiteral(" x"));
    struct Case
    {
        BaseItem *item;
        qsizetype from;
        qsizetype to;
        bool oneWord;
    };
    const Case cases[] = {
        {item, 0, 5, true}, {item, 0, 11, false}, {item, 5, 5, true}, {item, 5, 4, false}, {item, 6, 11, true},
        {accented, 0, 2, true}, {accented, 0, 3, false}, {accented, 1, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << textOf(c.item).toStdString() << " " << c.from << ".." << c.to);
        EXPECT_EQ(c.item->isOneWord(c.from, c.to), c.oneWord);
    }
    // A missing text is answered with false, without a failure.
    EXPECT_FALSE(node(ItemType::scene)->isOneWord(0, 3));
}

TEST_F(ItemTextTest, TheAlternativesChainWrapsAroundAndHealsWhenOneIsRemoved)
{
    BaseItem *item = leaf(ItemType::general, QStringLiteral("one"));
    Text *one = item->text();
    EXPECT_TRUE(item->isMonoText());
    EXPECT_EQ(item->amountOfAlts(), 1);
    // With a text already present, add leaves the current one in place and inserts the new one
    // directly behind it. Adding "three" and then "two" thus yields the order one, two, three.
    Text *three = item->add(AttributedString(QStringLiteral("three")));
    Text *two = item->add(AttributedString(QStringLiteral("two"))); // right behind the current one
    EXPECT_EQ(item->text(), one);
    EXPECT_FALSE(item->isMonoText());
    EXPECT_EQ(item->amountOfAlts(), 3);
    EXPECT_EQ(item->firstText(), one);
    QStringList order;
    item->forEachText([&order](Text &text) { order << *text.string(); });
    EXPECT_EQ(order, (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));

    // Four steps through three texts, so the third step wraps from the last back to index 0 and
    // the fourth ends on "two", the text that the removals below start from.
    const std::vector<std::pair<Text *, int>> steps{{two, 1}, {three, 2}, {one, 0}, {two, 1}};
    for (const auto &[expected, index] : steps) {
        item->nextText();
        EXPECT_EQ(item->text(), expected);
        EXPECT_EQ(item->indexOfAlt(), index);
        EXPECT_EQ(item->amountOfAlts(), 3);
    }

    item->removeTextAndReplaceBySibling(); // "two" goes, its previous member takes its place
    EXPECT_EQ(item->text(), one);
    EXPECT_EQ(one->next(), three);
    EXPECT_EQ(three->previous(), one);
    item->removeTextAndReplaceBySibling(); // the first one goes: its next member follows
    EXPECT_EQ(item->text(), three);
    EXPECT_TRUE(item->isMonoText());
    item->removeTextAndReplaceBySibling(); // alone: stays
    EXPECT_EQ(item->text(), three);

    // "two" was taken out of the chain above, and can still be made the current text again through
    // the pointer kept here.
    item->setAsCurrent(*two);
    EXPECT_EQ(item->text(), two);

    // Without a text the item still reports one alternative at index 0, and stepping on changes
    // nothing. Only firstText and text show, by being null, that there is none.
    BaseItem *scene = node(ItemType::scene);
    EXPECT_EQ(scene->amountOfAlts(), 1);
    EXPECT_EQ(scene->indexOfAlt(), 0);
    EXPECT_EQ(scene->firstText(), nullptr);
    scene->nextText();
    EXPECT_EQ(scene->text(), nullptr);
}

// Given a plain string instead of an AttributedString, add supplies the styling itself from the
// template item's name, which must therefore be set beforehand. As the item has no text yet, the
// new one becomes current at once; it also gets a valid date and the document's revision.
TEST_F(ItemTextTest, AddingAStringStylesItByTheTemplateItem)
{
    BaseItem *item = node(ItemType::scene);
    item->setTemplateItem(QStringLiteral("General"));
    Text *text = item->add(QStringLiteral("Hello"));
    EXPECT_EQ(item->text(), text);
    EXPECT_EQ(text->string(), QStringLiteral("Hello"));
    EXPECT_TRUE(text->added().isValid());
    EXPECT_EQ(text->revision(), document.revision());
    EXPECT_TRUE(text->attributedString()->attributesAt(0).font.has_value());
}

// A document names its items' template items; one written with another version of the template may name
// an item that the template lacks. The text is styled by the kind's first item then, and by the default
// traits when the template has no item for the kind.
TEST_F(ItemTextTest, AStoredTemplateItemThatTheTemplateLacksFallsBackToTheKindsItem)
{
    struct Case
    {
        const char *templateName;
        ItemType kind;
        const char *kindsItem; // none: the template has no item for the kind
    };
    // "Screenplay with Acts" has an item for actInfo and "Screenplay" has none, so the same kind
    // takes the fallback to the kind's item in one case and the fallback to the defaults in the
    // other.
    const Case cases[] = {
        {"Screenplay", ItemType::general, "General"},
        {"Screenplay with Acts", ItemType::actInfo, "ActInfo"},
        {"Screenplay", ItemType::actInfo, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.templateName) + " " + rawValue(c.kind).toStdString());
        TestDocument styled{QString::fromLatin1(c.templateName)};
        ItemCreation creation;
        creation.force = true;
        BaseItem *item = createItem(styled.context(), styled.revision(), c.kind, creation);
        item->setTemplateItem(QStringLiteral("Prologue (retired)"));

        const Text *text = item->add(QStringLiteral("x"));
        ASSERT_EQ(item->text(), text);
        // The expected traits are built apart from the item under test, by looking the kind's item
        // up in the same template. Comparing whole attributed strings then catches a difference in
        // any attribute.
        const Traits expected = c.kindsItem ? Traits(*documentTemplate(styled.context())
                                                          .findItemByNameOrExtends(QString::fromLatin1(c.kindsItem)),
                                                     false)
                                            : Traits::makeDefault();
        EXPECT_EQ(*text->attributedString(), withTraits(QStringLiteral("x"), expected));
        // If the kind's item happened to equal the defaults, the two fallbacks could not be told
        // apart and the check above would prove less than it seems to.
        if (c.kindsItem) {
            EXPECT_NE(expected, Traits::makeDefault()) << "the kind's item tells itself from the defaults";
        }
        EXPECT_EQ(item->templateItem(), QStringLiteral("Prologue (retired)")) << "the stored name is kept";
    }
}

// One item goes through a chain of edits, and each step starts from the text and marks the step
// before left behind. Changing or reordering a step shifts the numbers of all that follow.
TEST_F(ItemTextTest, MarksStayOnTheSameCharactersThroughEdits)
{
    document.revision()->setRevisionMode(true);
    const QString id = document.revision()->uniqId();
    // "ab😀cd" with a mark before "c" (UTF-16 offset 4).
    BaseItem *item = leaf(ItemType::general, QStringLiteral("ab") + grinning + QStringLiteral("cd"));
    item->addMark(4);
    item->addMark(4);
    // The mark was added twice at the same offset, but only one is kept.
    EXPECT_EQ(markPositions(item), (std::vector<qint64>{4}));

    // Replacing the first character by three moves the mark by two units.
    item->replace(QStringLiteral("xyz"), std::nullopt, CharacterRange{0, 1}, id);
    // In "xyzb😀cd" the letter "c" starts at 3 + 1 + 2 = 6, so the mark still stands right before
    // it.
    EXPECT_EQ(item->text()->string(), QStringLiteral("xyzb") + grinning + QStringLiteral("cd"));
    EXPECT_EQ(markPositions(item), (std::vector<qint64>{6}));
    // The three inserted letters carry the revision id handed to replace, which is what starIn
    // reports for that range.
    EXPECT_EQ(item->starIn({0, 3}), QStringList{id});

    // A deletion in revision mode in front of the mark adds its own and moves the old one back.
    item->deleteText(TextRange{0, 2}, true);
    EXPECT_EQ(item->text()->string(), QStringLiteral("zb") + grinning + QStringLiteral("cd"));
    // Two units went from the front: the old mark moves from 6 to 4, and the deletion leaves its
    // own at 0, where the removed letters stood.
    EXPECT_EQ(markPositions(item), (std::vector<qint64>{0, 4}));

    // Splitting behind the emoji hands the mark before "c" to the tail, at its start.
    Text *tail = item->splitText(4, id);
    EXPECT_EQ(item->text()->string(), QStringLiteral("zb") + grinning);
    EXPECT_EQ(tail->string(), QStringLiteral("cd"));
    std::vector<qint64> tailMarks;
    for (const Deletion *mark : tail->deletionMarks())
        tailMarks.push_back(mark->position());
    // The split came at unit 4, exactly where the mark was. A mark on the boundary belongs to the
    // tail, where its position becomes 4 - 4 = 0, and the head keeps only the mark at its start.
    EXPECT_EQ(tailMarks, (std::vector<qint64>{0}));
    EXPECT_EQ(markPositions(item), (std::vector<qint64>{0}));

    // Appending brings the tail's marks back behind the current text.
    item->append(*tail);
    EXPECT_EQ(item->text()->string(), QStringLiteral("zb") + grinning + QStringLiteral("cd"));
    // The tail's position 0 is shifted by the four units of the head "zb😀", which puts the mark
    // back at 4.
    EXPECT_EQ(markPositions(item), (std::vector<qint64>{0, 4}));

    // Outside revision mode the marks inside a deleted range go with it.
    item->deleteText(TextRange{3, 2}, false);
    // The range spans units 3 up to 5 and so contains the mark at 4. The mark at 0 lies in front
    // of it and stays, and with the flag off no new mark is left at the cut.
    EXPECT_EQ(markPositions(item), (std::vector<qint64>{0}));
}

TEST_F(ItemTextTest, SplittingKeepsTheHeadInTheChainAndNeedsAText)
{
    BaseItem *item = leaf(ItemType::general, QStringLiteral("first"));
    Text *old = item->text();
    Text *alternative = item->add(AttributedString(QStringLiteral("other")));
    // The tail is returned to the caller and does not become an alternative of the item: the
    // head's next member is still "other".
    Text *tail = item->splitText(3, std::nullopt);
    EXPECT_EQ(item->text()->string(), QStringLiteral("fir"));
    EXPECT_EQ(tail->string(), QStringLiteral("st"));
    EXPECT_EQ(item->text()->next(), alternative);
    EXPECT_EQ(alternative->previous(), item->text());
    // The head is a new Text that takes the old one's place in the chain, while the old object
    // leaves the context. Pointers to the text from before a split must be fetched again.
    EXPECT_TRUE(old->removedFromContext());
    EXPECT_THROW(node(ItemType::scene)->splitText(0, std::nullopt), FatalErrorThrown);

    // Offsets inside a character, or past the end, split at the boundary before.
    struct Case
    {
        QString text;
        qsizetype at;
        QString head;
    };
    // In "a😀b" and "aéb" the second character covers units 1 and 2. Splitting at 2 would cut it,
    // so the head is "a"; splitting at 3 falls behind it and keeps it whole. Offset 7 in "ab"
    // leaves everything in the head and an empty rest.
    const Case cases[] = {
        {QStringLiteral("a") + grinning + QStringLiteral("b"), 2, QStringLiteral("a")},
        {QStringLiteral("a") + eAcute + QStringLiteral("b"), 2, QStringLiteral("a")},
        {QStringLiteral("a") + eAcute + QStringLiteral("b"), 3, QStringLiteral("a") + eAcute},
        {QStringLiteral("ab"), 7, QStringLiteral("ab")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.toStdString() << " at " << c.at);
        BaseItem *paragraph = leaf(ItemType::general, c.text);
        Text *rest = paragraph->splitText(c.at, std::nullopt);
        EXPECT_EQ(paragraph->text()->string(), c.head);
        // Head and rest must add up to the original, so moving the split to a boundary neither
        // loses nor doubles a unit.
        EXPECT_EQ(*paragraph->text()->string() + *rest->string(), c.text);
    }
}

// A touch records that an item changed without altering its text: it sets a deletion mark at
// position 0, and only if there is a revision id to attribute it to. Repeating it adds no further
// marks.
TEST_F(ItemTextTest, TouchMarksTheItemOnceAndOnlyWithARevisionId)
{
    BaseItem *item = leaf(ItemType::general, QStringLiteral("text"));
    item->touch(std::nullopt);
    EXPECT_FALSE(item->hasDeletions());
    for (int i = 0; i < 3; ++i)
        item->touch(QStringLiteral("ID"));
    EXPECT_EQ(markPositions(item), (std::vector<qint64>{0}));
    EXPECT_EQ(item->text()->string(), QStringLiteral("text"));
    BaseItem *scene = node(ItemType::scene);
    scene->touch(QStringLiteral("ID")); // no text: nothing, no failure
    EXPECT_FALSE(scene->hasDeletions());
}

TEST_F(ItemTextTest, AttributesAndParagraphStyleCoverTheirRange)
{
    BaseItem *item = leaf(ItemType::general, QStringLiteral("abcdef"));
    // The range reaches past the six letters and is cut to the text: letters 2 to 5 get the
    // attribute, letter 1 stays without it.
    item->setAttribute(revisionAttribute, QStringLiteral("R1"), {2, 10});
    const AttributedString text = *item->attributedString();
    EXPECT_FALSE(text.attributesAt(1).custom.contains(revisionAttribute));
    EXPECT_EQ(text.attributesAt(2).custom.value(revisionAttribute), QStringLiteral("R1"));
    EXPECT_EQ(text.attributesAt(5).custom.value(revisionAttribute), QStringLiteral("R1"));

    ParagraphStyle style;
    style.alignment = TextAlignment::Right;
    // Takes no range, so the style has to hold from the first letter to the last.
    item->setParagraphStyle(style);
    EXPECT_EQ(item->attributedString()->attributesAt(0).paragraphStyle->alignment, TextAlignment::Right);
    EXPECT_EQ(item->attributedString()->attributesAt(5).paragraphStyle->alignment, TextAlignment::Right);
}

// The trace goes to a neighbour because a mark needs a text to sit in, and the destroyed item
// takes its own text away. The steps run on one scene, so the mark left by the second removal is
// still there for the third.
TEST_F(ItemTextTest, DestroyingAMarkedItemLeavesATraceAtItsNeighbour)
{
    BaseItem *scene = document.scene(QStringLiteral("A"), {QStringLiteral("before"), QStringLiteral("gone"),
                                                                 QStringLiteral("after")});
    // The scene's first child is its heading "INT. A", so the paragraphs begin with the second
    // child.
    BaseItem *before = scene->firstChild()->next();
    BaseItem *gone = before->next();
    BaseItem *after = gone->next();

    // Without marks nothing is left behind.
    BaseItem *unmarked = leaf(ItemType::general, QStringLiteral("plain"));
    after->appendSibling(*unmarked);
    unmarked->destroy();
    EXPECT_FALSE(before->hasDeletions());
    EXPECT_FALSE(after->hasDeletions());

    // With marks, the end of the preceding text gets one.
    gone->addMark(1);
    gone->destroy();
    // Position 6 is the end of "before", whatever the position of the mark in the destroyed item,
    // which was 1.
    EXPECT_EQ(markPositions(before), (std::vector<qint64>{6}));
    EXPECT_FALSE(after->hasDeletions());
    EXPECT_EQ(rootDump(), QStringLiteral("Scene(IntExt\"INT. A\" General\"before\" General\"after\")"));

    // The first text of the document hands its trace to the start of the following one.
    BaseItem *heading = scene->firstChild();
    heading->addMark(0);
    heading->destroy();
    // The heading had no text in front of it, so its mark goes to position 0 of the next text,
    // beside the one already at 6.
    EXPECT_EQ(markPositions(before), (std::vector<qint64>{0, 6}));
}
