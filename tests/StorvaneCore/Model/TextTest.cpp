/*
 * Tests the text of a paragraph together with its revision data: ids attached to changed
 * characters, deletion marks at positions between characters, and one change flag that exists
 * while some character carries an id. Small helpers turn these three into strings and counts, so
 * an edit can be checked by comparing short literals. Most tests make one edit and inspect the
 * result; the last one applies random edits both to a text and to a simple model of it and
 * compares the two after every step. Two units of position occur: replacing takes ranges of
 * visible characters, while deleting, splitting and the marks use UTF-16 units.
 */
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/Deletion.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Constants.h"
#include "Text/TextUnits.h"

#include "StorvaneCore/support/TestDocument.h"
#include "support/FatalErrors.h"
#include "support/QtPrinters.h"
#include "support/ResultMessages.h"
#include "support/TextPrinters.h"
#include "support/LoopCount.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// The deletion marks of a text as "position:id" (id "-" for none), sorted by position.
QStringList marksOf(const Text *text)
{
    // Sorting by position, then by id, makes the list independent of the order in which the text
    // returns its marks.
    std::vector<std::pair<qint64, QString>> marks;
    for (const Deletion *mark : text->deletionMarks())
        marks.emplace_back(mark->position(), mark->revisionId().isNull() ? QStringLiteral("-") : mark->revisionId());
    std::sort(marks.begin(), marks.end());
    QStringList list;
    for (const auto &[position, id] : marks)
        list << QStringLiteral("%1:%2").arg(position).arg(id);
    return list;
}

int changeFlagsOf(const Text *text)
{
    // Change flags are stored among the deletions and differ by their kind. Each must sit at the
    // reserved position; one that doesn't fails the test but is still counted.
    int flags = 0;
    for (const Deletion *mark : text->deletions()) {
        if (!mark->isDeletion()) {
            EXPECT_EQ(mark->position(), Deletion::changeFlagPosition);
            ++flags;
        }
    }
    return flags;
}

// The text with every stretch of one "Revision" id in brackets: "ab[R:cd]ef".
QString markedOf(const Text *text)
{
    const std::optional<AttributedString> attributed = text->attributedString();
    if (!attributed)
        return QStringLiteral("<none>");
    QString result;
    std::optional<QString> open;
    for (const AttributedString::Run &run : attributed->runs()) {
        const auto found = run.attributes.custom.constFind(revisionAttribute);
        const std::optional<QString> id =
            found == run.attributes.custom.constEnd() ? std::nullopt : std::optional<QString>(*found);
        // Brackets open and close only where the id changes. Neighbouring runs that differ in
        // something else, such as the font, therefore stay in one pair of brackets.
        if (id != open) {
            if (open)
                result += QLatin1Char(']');
            if (id)
                result += QStringLiteral("[%1:").arg(*id);
            open = id;
        }
        result += attributed->string().mid(run.range.location, run.range.length);
    }
    // A marked stretch that reaches the end of the text has no following run to close it.
    if (open)
        result += QLatin1Char(']');
    return result;
}

// Holds a document whose revision is in revision mode, so marks made by the tests carry its id,
// kept in R.
class TextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        revision = document.revision();
        revision->setRevisionMode(true);
        R = revision->uniqId();
    }

    // The text of a new general paragraph; marks at the given positions.
    Text *textWith(const QString &string, std::initializer_list<qint64> marks = {})
    {
        // Marks are added after the string is set, so their positions refer to the finished text.
        Text *text = document.item(ItemType::general, string)->text();
        for (qint64 mark : marks)
            text->add(mark);
        return text;
    }

    // Turns fatal errors into exceptions that a test can expect. As the first member it is
    // constructed before the document and destroyed after it, so it covers the document's whole
    // life.
    FatalErrorsThrow fatalErrors;
    TestDocument document;
    Revision *revision = nullptr;
    QString R;
};

} // namespace

TEST_F(TextTest, TypingInRevisionModeMarksTheNewCharactersAndFlagsTheText)
{
    Text *text = textWith(QStringLiteral("abcdef"));
    EXPECT_EQ(changeFlagsOf(text), 0);
    // A range of length 0 inserts without removing anything. Only the inserted character gets the
    // id, and the first such character brings the change flag.
    text->replace(QStringLiteral("X"), std::nullopt, CharacterRange{3, 0}, R);
    EXPECT_EQ(markedOf(text), QStringLiteral("abc[%1:X]def").arg(R));
    EXPECT_EQ(changeFlagsOf(text), 1);
    EXPECT_EQ(text->changeFlag()->revisionId(), R);

    // An insertion without an id moves the marked character along but neither marks the new one
    // nor touches the flag.
    text->replace(QStringLiteral("Y"), std::nullopt, CharacterRange{0, 0}, std::nullopt);
    EXPECT_EQ(markedOf(text), QStringLiteral("Yabc[%1:X]def").arg(R));
    EXPECT_EQ(changeFlagsOf(text), 1);
    // A plain string takes the style of the paragraph's template item.
    EXPECT_EQ(text->attributedString()->attributesAt(0).font->family, QStringLiteral("Courier New"));

    // Without a range the whole text is replaced. The last character with an id goes with it, and
    // so does the flag.
    text->replace(std::nullopt, AttributedString(QStringLiteral("whole")), std::nullopt, std::nullopt);
    EXPECT_EQ(markedOf(text), QStringLiteral("whole"));
    EXPECT_EQ(changeFlagsOf(text), 0);
}

TEST_F(TextTest, DeletingMovesTheMarksBehindAndLeavesOneMarkPerSpot)
{
    struct Case
    {
        const char *name;
        std::initializer_list<qint64> marks;
        TextRange range;
        bool revisionMode;
        QString remaining;
        QStringList expectedMarks;
    };
    const QString r = QStringLiteral("R");
    // Deleting one character at 2 moves the mark from 4 to 3 and adds one at 2. Deleting 1 to 4 in
    // revision mode pulls the mark at 3 back to 1, where it merges with the one there and the new
    // one, and moves 5 to 2. In normal mode the marks at 1, 2 and 4 vanish, both ends included,
    // and 5 moves to 2. An empty range adds no mark, even in revision mode.
    const Case cases[] = {
        {"one character in revision mode", {4}, {2, 1}, true, QStringLiteral("abdef"), {"2:R", "3:R"}},
        {"where a mark already is", {2}, {2, 1}, true, QStringLiteral("abdef"), {"2:R"}},
        {"a range in revision mode", {1, 3, 5}, {1, 3}, true, QStringLiteral("aef"), {"1:R", "2:R"}},
        {"normal mode removes the marks of the range and its ends", {1, 2, 4, 5}, {1, 3}, false,
         QStringLiteral("aef"), {"2:R"}},
        {"an empty range", {3}, {3, 0}, true, QStringLiteral("abcdef"), {"3:R"}},
        {"a range beyond the end is cut", {}, {4, 10}, false, QStringLiteral("abcd"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Text *text = textWith(QStringLiteral("abcdef"), c.marks);
        text->deleteText(c.range, c.revisionMode);
        EXPECT_EQ(text->string(), c.remaining);
        // The expected marks are written with a plain "R", because the real id is known only at
        // run time; it is put in on a copy of the list.
        EXPECT_EQ(marksOf(text), QStringList(c.expectedMarks).replaceInStrings(r, R));
    }
}

TEST_F(TextTest, DeletingTheLastChangedCharactersDropsTheChangeFlag)
{
    Text *text = textWith(QStringLiteral("abc"));
    text->replace(std::nullopt, AttributedString(QStringLiteral("X")), CharacterRange{1, 0}, R);
    ASSERT_EQ(changeFlagsOf(text), 1);
    // Removes the only character with an id. The deletion leaves its own mark at 1, but a mark
    // doesn't count as a change for the flag.
    text->deleteText({1, 1}, true);
    EXPECT_EQ(text->string(), QStringLiteral("abc"));
    EXPECT_EQ(changeFlagsOf(text), 0);
    EXPECT_EQ(marksOf(text), QStringList{QStringLiteral("1:%1").arg(R)});
}

TEST_F(TextTest, MarksMadeOutsideRevisionModeCarryNoId)
{
    revision->setRevisionMode(false);
    Text *text = textWith(QStringLiteral("abcdef"));
    // The argument asks for a mark, and the revision, which is out of revision mode here, decides
    // that the mark has no id.
    text->deleteText({2, 1}, true);
    EXPECT_EQ(marksOf(text), QStringList{QStringLiteral("2:-")});
    // The flag is stamped by the revision too, so it stays without an id although the characters
    // receive "OLD".
    text->markWhole(QStringLiteral("OLD"));
    ASSERT_NE(text->changeFlag(), nullptr);
    EXPECT_TRUE(text->changeFlag()->revisionId().isNull());
}

TEST_F(TextTest, ReplacingKeepsTheMarksOnTheSameCharacters)
{
    Text *text = textWith(QStringLiteral("abcdef"), {1, 3, 4, 6});
    // "cd" (characters 2 to 4) becomes "WXYZ": marks before and at the start stay, those behind move by 2,
    // the one inside goes to the end of the new piece and merges with the one there.
    text->replace(std::nullopt, AttributedString(QStringLiteral("WXYZ")), CharacterRange{2, 2}, std::nullopt);
    EXPECT_EQ(text->string(), QStringLiteral("abWXYZef"));
    EXPECT_EQ(marksOf(text), QStringList({QStringLiteral("1:%1").arg(R), QStringLiteral("6:%1").arg(R),
                                          QStringLiteral("8:%1").arg(R)}));

    // Character ranges count graphemes: the emoji is one character of two UTF-16 units.
    Text *emoji = textWith(QString::fromUtf8("a\xF0\x9F\x98\x80" "b"), {3});
    // Character 1 covers the units 1 to 3, so the mark at unit 3 sits right behind the emoji. The
    // replacement is one unit shorter, which moves the mark to 2.
    emoji->replace(std::nullopt, AttributedString(QStringLiteral("c")), CharacterRange{1, 1}, R);
    EXPECT_EQ(emoji->string(), QStringLiteral("acb"));
    EXPECT_EQ(marksOf(emoji), QStringList{QStringLiteral("2:%1").arg(R)});
}

TEST_F(TextTest, ClearingAndRefreshingKeepExactlyOneChangeFlagWhileTheTextHoldsChanges)
{
    Text *text = textWith(QStringLiteral("abcdef"), {2, 4});
    text->markWhole(R);
    EXPECT_EQ(changeFlagsOf(text), 1);
    // Kept to show that a refresh leaves a correct flag alone instead of making a new object.
    Deletion *flag = text->changeFlag();
    text->refreshChangeMarker();
    EXPECT_EQ(text->changeFlag(), flag);

    // A second flag (say from an older store) is removed, one stays.
    newDeletion(document.context(), revision, false, Deletion::changeFlagPosition, std::nullopt, text);
    text->refreshChangeMarker();
    EXPECT_EQ(changeFlagsOf(text), 1);

    // Removes the ids, the deletion marks and the flag in one go while the characters stay. The
    // flag object is also taken out of the context, not just detached from the text.
    text->clearRevisionMarks();
    EXPECT_EQ(markedOf(text), QStringLiteral("abcdef"));
    EXPECT_TRUE(text->deletions().isEmpty());
    EXPECT_TRUE(flag->removedFromContext());

    // With no changed character left, a refresh must not bring the flag back.
    text->refreshChangeMarker();
    EXPECT_TRUE(text->deletions().isEmpty());
}

TEST_F(TextTest, SplittingHandsEachMarkToItsPartAndFlagsBothConsistently)
{
    Text *text = textWith(QStringLiteral("Hello world"), {4, 5, 8});
    MutableAttributedString marked = *text->attributedString();
    // The id is written straight into the string, past the editing methods, so the refresh below
    // is needed to bring the flag in line.
    marked.setCustomAttribute(revisionAttribute, QStringLiteral("OLD"), {5, 6});
    text->setAttributedString(AttributedString(marked));
    text->refreshChangeMarker();
    ASSERT_EQ(changeFlagsOf(text), 1);

    // The mark at 4 stays in the first part. The one at 5, exactly at the cut, goes to the second
    // part as 0, and 8 becomes 3. The characters marked "OLD" come out with the id passed here.
    const auto [first, second] = text->split(5, R);
    EXPECT_EQ(first->string(), QStringLiteral("Hello"));
    EXPECT_EQ(second->string(), QStringLiteral(" world"));
    EXPECT_EQ(markedOf(second), QStringLiteral("[%1: world]").arg(R));
    EXPECT_EQ(marksOf(first), QStringList{QStringLiteral("4:%1").arg(R)});
    EXPECT_EQ(marksOf(second), QStringList({QStringLiteral("0:%1").arg(R), QStringLiteral("3:%1").arg(R)}));
    EXPECT_EQ(changeFlagsOf(first), 0); // the flag went with the first part, which holds no change
    EXPECT_EQ(changeFlagsOf(second), 1);
    // The original gives its marks and its flag away but keeps its string.
    EXPECT_TRUE(text->deletions().isEmpty());
    EXPECT_EQ(text->string(), QStringLiteral("Hello world"));
    EXPECT_EQ(first->revision(), revision);
    // The parts belong to the revision but to no paragraph yet; the caller has to attach the one
    // it wants to keep.
    EXPECT_EQ(first->parent(), nullptr);

    // Splitting at the very end is allowed and gives an empty second part, not one without a
    // string. A position beyond the end is a fatal error.
    const auto [plainFirst, plainSecond] = textWith(QStringLiteral("abc"))->split(3, std::nullopt);
    EXPECT_EQ(plainFirst->string(), QStringLiteral("abc"));
    EXPECT_EQ(plainSecond->string(), QStringLiteral(""));
    EXPECT_EQ(changeFlagsOf(plainSecond), 0);
    EXPECT_THROW(textWith(QStringLiteral("abc"))->split(4, std::nullopt), FatalErrorThrown);
}

TEST_F(TextTest, AppendingTakesOverTheMarksBehindTheText)
{
    Text *text = textWith(QStringLiteral("abc"));
    Text *other = textWith(QStringLiteral("def"), {1});
    other->markWhole(R);
    // The mark at 1 moves behind the three characters of the first text and becomes 4. Both texts
    // end up with one flag between them, on the joined text, and the appended one keeps only its
    // string.
    text->append(*other);
    EXPECT_EQ(markedOf(text), QStringLiteral("abc[%1:def]").arg(R));
    EXPECT_EQ(marksOf(text), QStringList{QStringLiteral("4:%1").arg(R)});
    EXPECT_EQ(changeFlagsOf(text), 1);
    EXPECT_TRUE(other->deletions().isEmpty());
    EXPECT_EQ(other->string(), QStringLiteral("def"));

    // A mark at the start of the appended text and one at the end of this one are one spot.
    Text *left = textWith(QStringLiteral("ab"), {2});
    Text *right = textWith(QStringLiteral("cd"), {0});
    left->append(*right);
    EXPECT_EQ(marksOf(left), QStringList{QStringLiteral("2:%1").arg(R)});
    // The joined text holds a mark but no character with an id, so it has no flag.
    EXPECT_EQ(changeFlagsOf(left), 0);
}

TEST_F(TextTest, ContainsStarInReportsRunsFromTheEndAndMarksUpToTheRangesEnd)
{
    Text *text = textWith(QStringLiteral("abcdefghij"), {2, 7});
    MutableAttributedString marked = *text->attributedString();
    marked.setCustomAttribute(revisionAttribute, QStringLiteral("A"), {1, 2});
    marked.setCustomAttribute(revisionAttribute, QStringLiteral("B"), {5, 2});
    marked.setFont(Font{QStringLiteral("Other"), 12}, {6, 1}); // one change over two runs of attributes
    text->setAttributedString(AttributedString(marked));

    // Ids of changed characters come first, from the back of the text to the front, followed by
    // those of the marks. B is listed once although the font splits it into two runs.
    EXPECT_EQ(text->containsStarIn({0, 10}), QStringList({"B", "A", R, R}));
    // The range covers 3 to 5. B begins at 5, which is already outside, and the marks at 2 and 7
    // aren't touched.
    EXPECT_EQ(text->containsStarIn({3, 2}), QStringList());
    EXPECT_EQ(text->containsStarIn({3, 4}), QStringList({"B", R}));  // the mark at the range's end, 7
    EXPECT_EQ(text->containsStarIn({8, 10}), QStringList());          // cut to the text
    EXPECT_EQ(text->containsStarIn({0, 2}), QStringList({"A", R}));   // the mark at 2 ends the range
}

TEST_F(TextTest, VersionsFormAChain)
{
    Text *first = textWith(QStringLiteral("first"), {1});
    EXPECT_TRUE(first->isMono());
    // A text with no other version has no sibling to return, so it returns itself.
    EXPECT_EQ(first->removeAndReturnSibling(), first);
    // A new version is inserted directly behind the text it is made from. The one made first is
    // therefore pushed back by the next, which is why it is called third; its position 2 counts
    // from 0.
    Text *third = first->addAlt(document.context());
    Text *second = first->addAlt(document.context());
    EXPECT_EQ(first->next(), second);
    EXPECT_EQ(second->next(), third);
    EXPECT_EQ(third->pos(), 2);
    EXPECT_EQ(second->string(), QStringLiteral(""));
    EXPECT_EQ(second->parent(), nullptr);

    // Removing a version returns the one before it. The first version has none before it, so the
    // one behind it is returned.
    EXPECT_EQ(second->removeAndReturnSibling(), first);
    EXPECT_EQ(first->next(), third);
    EXPECT_EQ(first->removeAndReturnSibling(), third);
    EXPECT_EQ(third->previous(), nullptr);
    EXPECT_TRUE(third->isMono());

    first->markWhole(R);
    // The clone takes over string, marks and flag, but gets its own id and stands outside any
    // chain or paragraph.
    Text *copy = first->clone();
    EXPECT_EQ(copy->string(), first->string());
    EXPECT_EQ(marksOf(copy), marksOf(first));
    EXPECT_EQ(changeFlagsOf(copy), 1);
    EXPECT_NE(copy->uniqueId(), first->uniqueId());
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(copy->next(), nullptr);

    // This text has no string at all, so string and length are without a value. A new version made
    // above has an empty string instead.
    Text *empty = Text::emptyText(document.context(), revision);
    EXPECT_FALSE(empty->string());
    EXPECT_FALSE(empty->len());
    EXPECT_EQ(empty->description(), QStringLiteral("T: -"));
    EXPECT_TRUE(empty->added().isValid());
    // The shortened description stops before the emoji rather than between its two units, which
    // would leave half a character.
    EXPECT_EQ(textWith(QString::fromUtf8("Sixteen letters\xF0\x9F\x98\x80 more"))->description(),
              QString::fromUtf8("T: Sixteen letters"));
    // An e with a combining accent counts as one character, just like the ready-made letter at the
    // end: three characters in all.
    EXPECT_EQ(textWith(QString::fromUtf8("e\xCC\x81t\xC3\xA9"))->len(), 3);
}

// The in-place read answers what the copying read answers, follows every change of the string, and is
// null exactly where the copying read answers none.
TEST_F(TextTest, StoredAttributedStringReadsInPlaceWhatTheCopyAnswers)
{
    Text *text = textWith(QStringLiteral("Walks in."));
    const AttributedString *stored = text->storedAttributedString();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, text->attributedString().value());
    EXPECT_EQ(text->storedAttributedString(), stored) << "a second read finds the same stored string";

    // The pointer is fetched again after the edit. The earlier one isn't used from here on, as
    // nothing here promises that it survives a change.
    text->replace(QStringLiteral("Runs"), std::nullopt, CharacterRange{0, 5}, R);
    ASSERT_NE(text->storedAttributedString(), nullptr);
    EXPECT_EQ(text->storedAttributedString()->string(), QStringLiteral("Runs in."));
    EXPECT_EQ(*text->storedAttributedString(), text->attributedString().value());

    text->setAttributedString(std::nullopt);
    EXPECT_EQ(text->storedAttributedString(), nullptr);
    EXPECT_FALSE(text->attributedString());
    EXPECT_EQ(Text::emptyText(document.context(), revision)->storedAttributedString(), nullptr);

    // A value of another type, set through the generic key access, reads as the empty string both ways.
    text->setValue(QVariant(42), QStringLiteral("attributedString"));
    // A value of the wrong type counts as present but empty, unlike the missing value above, which
    // gives null.
    ASSERT_NE(text->storedAttributedString(), nullptr);
    EXPECT_TRUE(text->storedAttributedString()->isEmpty());
    EXPECT_EQ(*text->storedAttributedString(), text->attributedString().value());
}

// Random edits against a reference that keeps the text's units, the revision id of each unit and the
// positions of the deletion marks, by the rules the text keeps.
namespace {

// A plain model of a text. There is one id for each unit of the string, so both must change
// together. The map serves as a sorted set of positions; its values are true throughout.
struct Reference
{
    QString text;
    std::vector<std::optional<QString>> ids; // per UTF-16 unit
    std::map<qint64, bool> marks;            // positions

    // Moves the marks for an edit that puts newLength units in the place of start to oldEnd.
    // Inserting 2 units at 3 leaves a mark at 3 where it is and moves one at 4 to 6. Deleting 1 to
    // 4 sends 3 to the start, 1, and 5 to 2. The new map merges marks that meet, and no mark can
    // be moved twice.
    void moveMarks(qint64 start, qint64 oldEnd, qint64 newLength)
    {
        std::map<qint64, bool> moved;
        for (const auto &[position, present] : marks) {
            Q_UNUSED(present)
            const qint64 to = position <= start ? position
                : position >= oldEnd           ? position + newLength - (oldEnd - start)
                                               : start + newLength;
            moved[to] = true;
        }
        marks = moved;
    }
    void replace(qsizetype start, qsizetype end, const QString &piece, const std::optional<QString> &id)
    {
        text.replace(start, end - start, piece);
        ids.erase(ids.begin() + start, ids.begin() + end);
        // Every unit of the piece gets the same id, or none, which keeps the ids as long as the
        // text.
        ids.insert(ids.begin() + start, std::size_t(piece.size()), id);
        moveMarks(start, end, piece.size());
    }
    void remove(qsizetype start, qsizetype end, bool revisionMode)
    {
        // An empty range ends here, before revision mode could leave a mark.
        if (start == end)
            return;
        if (!revisionMode) {
            // Both ends of the range count. This must happen before the marks are moved, because
            // the range is given in the old positions.
            for (auto mark = marks.begin(); mark != marks.end();)
                mark = mark->first >= start && mark->first <= end ? marks.erase(mark) : std::next(mark);
        }
        text.remove(start, end - start);
        ids.erase(ids.begin() + start, ids.begin() + end);
        moveMarks(start, end, 0);
        // Set after the move, so that it merges with a mark that was pulled to the start.
        if (revisionMode)
            marks[start] = true;
    }
    // The rule for the change flag: it exists exactly while some unit has an id. Deletion marks
    // play no part.
    bool changed() const
    {
        return std::any_of(ids.begin(), ids.end(), [](const std::optional<QString> &id) { return id.has_value(); });
    }
};

QString describe(const Text *text)
{
    return markedOf(text) + QStringLiteral(" marks ") + marksOf(text).join(QLatin1Char(' '));
}

} // namespace

TEST_F(TextTest, RandomEditSequencesKeepTextMarksAndFlagInLineWithAReference)
{
    // The pieces include a letter with a combining accent and an emoji, where units and characters
    // differ, and an empty string, which turns a replacement into a removal.
    const QStringList pieces = {QStringLiteral("a"), QStringLiteral("xyz"), QString::fromUtf8("e\xCC\x81"),
                                QString::fromUtf8("\xF0\x9F\x98\x80"), QString(), QStringLiteral("Hello there")};
    const std::optional<QString> ids[] = {std::nullopt, QStringLiteral("A"), QStringLiteral("B")};
    // The seed fixes the whole sequence, so a failure can be repeated from the seed in its
    // message.
    for (quint32 seed = 1; seed <= quint32(loopCount(150, 20)); ++seed) {
        QRandomGenerator random(seed);
        BaseItem *item = document.item(ItemType::general, QStringLiteral("start"));
        Reference reference{QStringLiteral("start"), std::vector<std::optional<QString>>(5), {}};
        QStringList log;
        for (int step = 0; step < 40; ++step) {
            // Fetched anew in each step, because a split gives the paragraph another text object.
            Text *text = item->text();
            // Edits begin and end on character boundaries only, so none cuts an emoji or an
            // accented letter in half. Both picks may fall on the same boundary, which gives
            // insertions and empty deletions.
            const QList<qsizetype> bounds = TextUnits::characterBoundaries(reference.text);
            const qsizetype a = bounds.at(random.bounded(int(bounds.size())));
            const qsizetype b = bounds.at(random.bounded(int(bounds.size())));
            const qsizetype from = std::min(a, b);
            const qsizetype to = std::max(a, b);
            // Of ten equal chances, four replace, four delete and one splits; the last is shared
            // by marking everything and clearing everything.
            const int operation = random.bounded(10);
            if (operation < 4) {
                const QString piece = pieces.at(random.bounded(int(pieces.size())));
                const std::optional<QString> id = ids[random.bounded(3)];
                log << QStringLiteral("replace %1-%2 by '%3' as %4").arg(from).arg(to).arg(piece, id.value_or("-"));
                // Replacing counts in characters, while the model counts in units: behind an e
                // with a combining accent, unit 2 is character 1. Both indexes are taken before
                // the model's text changes.
                const qsizetype charFrom = TextUnits::characterIndex(reference.text, from);
                const qsizetype charTo = TextUnits::characterIndex(reference.text, to);
                text->replace(std::nullopt, AttributedString(piece), CharacterRange{charFrom, charTo - charFrom}, id);
                reference.replace(from, to, piece, id);
            } else if (operation < 8) {
                const bool revisionMode = random.bounded(2) == 0;
                log << QStringLiteral("delete %1-%2%3").arg(from).arg(to).arg(revisionMode ? " (revision mode)" : "");
                text->deleteText({from, to - from}, revisionMode);
                reference.remove(from, to, revisionMode);
            } else if (operation == 8) {
                log << QStringLiteral("split at %1 and join again").arg(from);
                // Splitting and joining must change nothing, so the model is left alone. With a
                // cut at 3, a mark at 5 becomes 2 in the second part and 5 again after joining.
                const auto [first, second] = text->split(from, std::nullopt);
                first->append(*second);
                // The joined text is a new object and has to be given to the paragraph, or the
                // checks below would read the old one, which has lost its marks.
                item->setText(first);
            } else if (random.bounded(2) == 0) {
                log << QStringLiteral("mark whole");
                text->markWhole(QStringLiteral("W"));
                // Every id is overwritten, earlier ones included. An empty text has no units to
                // mark, so no flag is expected for it.
                std::fill(reference.ids.begin(), reference.ids.end(), QStringLiteral("W"));
            } else {
                log << QStringLiteral("clear");
                text->clearRevisionMarks();
                std::fill(reference.ids.begin(), reference.ids.end(), std::nullopt);
                reference.marks.clear();
            }

            const Text *now = item->text();
            // Holds the seed and all steps so far. The assertions end the test at the first
            // mismatch, so the last entry names the step that caused it.
            const QString trace = QStringLiteral("seed %1: %2\n  now %3").arg(seed).arg(log.join(QStringLiteral("; ")), describe(now));
            ASSERT_EQ(now->string(), reference.text) << trace.toStdString();
            const AttributedString attributed = *now->attributedString();
            for (qsizetype unit = 0; unit < reference.text.size(); ++unit) {
                const auto found = attributed.attributesAt(unit).custom.constFind(revisionAttribute);
                const std::optional<QString> id =
                    found == attributed.attributesAt(unit).custom.constEnd() ? std::nullopt : std::optional<QString>(*found);
                ASSERT_EQ(id, reference.ids[std::size_t(unit)]) << "unit " << unit << ", " << trace.toStdString();
            }
            QStringList expectedMarks;
            for (const auto &[position, present] : reference.marks) {
                Q_UNUSED(present)
                expectedMarks << QStringLiteral("%1:%2").arg(position).arg(R);
            }
            ASSERT_EQ(marksOf(now), expectedMarks) << trace.toStdString();
            ASSERT_EQ(changeFlagsOf(now), reference.changed() ? 1 : 0) << trace.toStdString();
            // Checks after each step that the context's own validation reports no failure.
            ASSERT_EQ(failureMessage(document.context().validate()), QString()) << trace.toStdString();
        }
    }
}
