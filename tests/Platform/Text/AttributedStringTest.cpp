/*
 * Checks text whose characters carry attributes, held as runs, in its read-only and its mutable
 * form. Most tests build a text with make from pieces of text and attributes, edit it, and compare
 * its runs in the short form that runsOf gives. That form shows the font family only, so other
 * attributes are checked through runCount, attributesAt or a comparison of whole strings. The same
 * rules come back throughout: neighbours with equal attributes form one run, an empty text has no
 * runs, and an edit of a copy leaves its source as it was. Towards the end, random edits are
 * replayed on a plain character-by-character model, and a text of thousands of runs is built.
 */
#include "Text/AttributedString.h"

#include "support/QtPrinters.h"
#include "support/TextFixtures.h"
#include "support/TextPrinters.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// Only the font is set, so two results of the same size differ in family alone, which is the one
// attribute that runsOf shows.
TextAttributes fontAttributes(const QString &family, double size = 12)
{
    TextAttributes attributes;
    attributes.font = Font{family, size, false, false};
    return attributes;
}

// Three attribute sets that differ only in family: text in a next to text in a joins, text in a
// next to text in b does not. They live at namespace scope, so the captureless lambdas below can
// use them.
const TextAttributes a = fontAttributes(QStringLiteral("A"));
const TextAttributes b = fontAttributes(QStringLiteral("B"));
const TextAttributes c = fontAttributes(QStringLiteral("C"));

using TextFixtures::make;

// "text|family" for each run: the canonical form compared in the tables below.
QString runsOf(const AttributedString &string)
{
    // An empty text gives an empty string and a run without a font shows "-". Two neighbouring
    // runs of one family stay two items, so a failure to join shows as "ab|A cd|A" instead of
    // "abcd|A".
    QStringList parts;
    for (const AttributedString::Run &run : string.runs())
        parts << string.string().mid(run.range.location, run.range.length) + QLatin1Char('|')
                     + (run.attributes.font ? run.attributes.font->family : QStringLiteral("-"));
    return parts.join(QLatin1Char(' '));
}

} // namespace

TEST(AttributedString, NeighboursWithEqualAttributesAreOneRun)
{
    // The first two pieces share their attributes, so five characters make two runs, 0 to 3 and 4
    // alone.
    const AttributedString joined = make({{QStringLiteral("ab"), a}, {QStringLiteral("cd"), a}, {QStringLiteral("e"), b}});
    EXPECT_EQ(runsOf(joined), QStringLiteral("abcd|A e|B"));
    EXPECT_EQ(joined, make({{QStringLiteral("abcd"), a}, {QStringLiteral("e"), b}}));
    // Text and run bounds are the same here and only the last run's font differs, so equality has
    // to look at the attributes too.
    EXPECT_NE(joined, make({{QStringLiteral("abcd"), a}, {QStringLiteral("e"), c}}));
    EXPECT_EQ(AttributedString(QString(), a), AttributedString()) << "the empty string has no runs";
    // Index 3 is the last character of the first run and 4 the first of the second, so an error of
    // one in the lookup shows on either side of the boundary.
    EXPECT_EQ(joined.runAt(3).range, (TextRange{0, 4}));
    EXPECT_EQ(joined.runAt(4).range, (TextRange{4, 1}));
    EXPECT_EQ(joined.runAt(5).range, (TextRange{5, 0})) << "past the end: an empty run at the end";
}

TEST(AttributedString, ColoursCompareByValueWhateverTheirModel)
{
    TextAttributes rgb;
    rgb.foregroundColor = QColor(255, 0, 0);
    TextAttributes hsv;
    hsv.foregroundColor = QColor::fromHsv(0, 255, 255);
    // QColor's own comparison includes the colour model and would call these two reds different,
    // so the attributes cannot rely on it.
    EXPECT_EQ(rgb, hsv);
    // One degree of hue raises green from 0 to about 4 of 255: a small difference must still count
    // as one.
    hsv.foregroundColor = QColor::fromHsv(1, 255, 255);
    EXPECT_NE(rgb, hsv);
}

TEST(AttributedString, PlainTextTakesTheAttributesOfItsPlace)
{
    struct Case
    {
        const char *name;
        // Location and length; a length of 0 inserts without replacing anything.
        TextRange range;
        QString expected;
    };
    // "ab" in A, "cd" in B.
    const QList<Case> cases{
        {"insert inside a run", {1, 0}, QStringLiteral("axb|A cd|B")},
        {"insert at a run boundary takes the run before", {2, 0}, QStringLiteral("abx|A cd|B")},
        {"insert at the start takes the first run", {0, 0}, QStringLiteral("xab|A cd|B")},
        {"insert at the end takes the last run", {4, 0}, QStringLiteral("ab|A cdx|B")},
        {"replacement takes the first replaced character's", {1, 2}, QStringLiteral("ax|A d|B")},
        {"replacing the second run", {2, 2}, QStringLiteral("ab|A x|B")},
        {"a range reaching past the end is cut", {3, 10}, QStringLiteral("ab|A cx|B")},
    };
    const AttributedString original = make({{QStringLiteral("ab"), a}, {QStringLiteral("cd"), b}});
    // Each case edits a new copy of the original, so no case depends on the one before.
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        MutableAttributedString string(original);
        // The range is cut to the text before it is replaced: {3, 10} covers only the "d" of
        // "abcd", and the "x" put there takes B, giving "ab|A cx|B". With {1, 2} the "b" and "c"
        // go, and "b" as the first of them decides for A.
        string.replace(test.range, QStringLiteral("x"));
        EXPECT_EQ(runsOf(string), test.expected);
    }
    // An empty string has no run to take attributes from, so the new text gets none.
    MutableAttributedString empty;
    empty.insert(0, QStringLiteral("new"));
    EXPECT_EQ(runsOf(empty), QStringLiteral("new|-"));
}

TEST(AttributedString, AttributedReplacementJoinsEqualNeighbours)
{
    MutableAttributedString string = make({{QStringLiteral("aaa"), a}, {QStringLiteral("bbb"), b}});
    // The range takes "aabb" out of "aaabbb" and leaves one character on each side. The "x" joins
    // the "a" before it and the "z" the "b" after it, so five pieces end up as three runs.
    string.replace({1, 4}, make({{QStringLiteral("x"), a}, {QStringLiteral("y"), c}, {QStringLiteral("z"), b}}));
    EXPECT_EQ(runsOf(string), QStringLiteral("ax|A y|C zb|B"));
    // The text is now "axyzb". Taking out "xy" shortens the first run and removes the middle one
    // whole.
    string.remove({1, 2});
    EXPECT_EQ(runsOf(string), QStringLiteral("a|A zb|B"));
    // With the last character gone no run may stay behind, or the result would differ from a
    // default string.
    string.remove(string.wholeRange());
    EXPECT_EQ(string, AttributedString());
}

TEST(AttributedString, InsertingAStringIntoItself)
{
    MutableAttributedString string = make({{QStringLiteral("ab"), a}, {QStringLiteral("c"), b}});
    // Source and target are one object, so the insertion must work from the text and runs as they
    // were before it. "abc" put into itself at 1 gives "a" + "abc" + "bc", and the leading "a"
    // joins the inserted "ab".
    string.insert(1, string);
    EXPECT_EQ(runsOf(string), QStringLiteral("aab|A c|B b|A c|B"));
    // The same at the end: six characters become twelve, and the copying must not follow the text
    // as it grows.
    string.append(string);
    EXPECT_EQ(string.string(), QStringLiteral("aabcbcaabcbc"));
}

TEST(AttributedString, AttributeChangesSplitAndJoinRuns)
{
    MutableAttributedString string(QStringLiteral("abcdef"), a);
    // A change inside a single run splits it in three.
    string.setFont(*b.font, {2, 2});
    EXPECT_EQ(runsOf(string), QStringLiteral("ab|A cd|B ef|A"));
    // The range covers "d", which is in B, and "e", which is in A. It cuts both runs, and since
    // the fonts differ "d" and "e" do not join although they share the new attribute: two runs
    // become two pairs and "ab" stays, five in all.
    string.setCustomAttribute(QStringLiteral("Revision"), QStringLiteral("R1"), {3, 2});
    EXPECT_EQ(string.runCount(), 5); // ab c d(R) e(R) f
    EXPECT_EQ(string.attributesAt(4).custom.value(QStringLiteral("Revision")), QStringLiteral("R1"));
    // Undone one at a time: without the custom attribute the runs are "ab", "cd" and "ef" again,
    // and only the font set back on "cd" makes all three equal.
    string.removeAttribute(QStringLiteral("Revision"), string.wholeRange());
    string.setFont(*a.font, {2, 2});
    EXPECT_EQ(string, AttributedString(QStringLiteral("abcdef"), a)) << "undoing the changes joins the runs again";
    // A standard attribute can be removed by its name as well; this clears the font of the first
    // three characters and splits the run there.
    string.removeAttribute(TextAttributes::fontName, {0, 3});
    EXPECT_EQ(runsOf(string), QStringLiteral("abc|- def|A"));
    string.setCustomAttribute(TextAttributes::fontName, QStringLiteral("x"), string.wholeRange());
    EXPECT_EQ(runsOf(string), QStringLiteral("abc|- def|A")) << "a standard name is no custom attribute";
}

TEST(AttributedString, CopiesAreIndependent)
{
    const AttributedString original = make({{QStringLiteral("ab"), a}, {QStringLiteral("cd"), b}});
    const AttributedString saved = original;
    MutableAttributedString copy = original.mutableCopy();
    // The replacement changes the length, and the font change then covers every character of the
    // copy, so both text and runs move away from the original.
    copy.replace({0, 1}, QStringLiteral("zz"));
    copy.setFont(*c.font, copy.wholeRange());
    // The sum is made after the edits, so its runs also show what the original holds by then. Its
    // two halves meet as B and A, so nothing joins at the seam and four runs remain.
    const AttributedString sum = original + original;
    EXPECT_EQ(original, saved);
    EXPECT_EQ(runsOf(sum), QStringLiteral("ab|A cd|B ab|A cd|B"));
}

TEST(AttributedString, EditsOfACopyLeaveTheOriginal)
{
    // Copies share one block: each kind of edit must change the copy's own, whether it changes one run's
    // length only (typing), splits runs, or replaces all of them.
    struct Edit
    {
        const char *name;
        // Takes the string by reference and edits it in place; the loop below hands it a new copy
        // each time.
        std::function<void(MutableAttributedString &)> apply;
    };
    // The positions depend on the length so that every edit is also valid on the empty original:
    // typing goes to min(1, 0) = 0 there and to 1 in "abcd".
    const QList<Edit> edits{
        {"typing inside the first run", [](MutableAttributedString &s) { s.insert(std::min<qsizetype>(1, s.length()), QStringLiteral("x")); }},
        {"attributed text in the middle", [](MutableAttributedString &s) { s.insert(s.length() / 2, AttributedString(QStringLiteral("y"), c)); }},
        {"new attributes over part", [](MutableAttributedString &s) { s.setFont(*c.font, {0, std::min<qsizetype>(2, s.length())}); }},
        {"new attributes over all", [](MutableAttributedString &s) { s.setCustomAttribute(QStringLiteral("Revision"), QStringLiteral("R"), s.wholeRange()); }},
        {"removing all", [](MutableAttributedString &s) { s.remove(s.wholeRange()); }},
        {"appending itself", [](MutableAttributedString &s) { s.append(s); }},
        {"replacing all", [](MutableAttributedString &s) { s.replace(s.wholeRange(), QStringLiteral("new")); }},
    };
    // The starting shapes are no run, one run and several, because an edit may take a different
    // path for each.
    const QList<std::pair<const char *, AttributedString>> originals{
        {"empty", AttributedString()},
        {"one run", AttributedString(QStringLiteral("abcd"), a)},
        {"two runs", make({{QStringLiteral("ab"), a}, {QStringLiteral("cd"), b}})},
    };
    for (const auto &[originalName, original] : originals) {
        // Kept as plain text and not as another copy: a copy shares the block and would change
        // along with the original if an edit reached it.
        const QString before = original.debugDescription();
        for (const Edit &edit : edits) {
            SCOPED_TRACE(testing::Message() << edit.name << " of " << originalName);
            MutableAttributedString copy = original;
            edit.apply(copy);
            EXPECT_EQ(original.debugDescription(), before);
            // After its first edit the copy may hold its block alone. Taking kept from it makes
            // the block shared again, so the next insertion must part the two once more.
            const AttributedString kept = copy;
            const QString edited = kept.debugDescription();
            copy.insert(0, QStringLiteral("z"));
            EXPECT_EQ(kept.debugDescription(), edited) << "a second edit of the copy leaves what it was given to";
        }
    }
}

// The character hash is kept with a block once worked out: it must follow every change of the
// characters, made in place (the block not shared) or on a shared block, and stay with the copies that
// keep the old text. Attributes take no part in it.
TEST(AttributedString, TheKeptCharacterHashFollowsTheCharacters)
{
    // The reference value: a newly built string has no hash left over from an earlier text.
    const auto hashOf = [](const QString &text) { return AttributedString(text).characterHash(); };
    // The positions 1 and 2 assume a text of at least two characters, which the four-character
    // strings below provide.
    const QList<std::pair<const char *, std::function<void(MutableAttributedString &)>>> edits{
        {"typing", [](MutableAttributedString &s) { s.insert(1, QStringLiteral("x")); }},
        {"attributed text", [](MutableAttributedString &s) { s.insert(2, AttributedString(QStringLiteral("y"), c)); }},
        {"replacing all", [](MutableAttributedString &s) { s.replace(s.wholeRange(), QStringLiteral("new")); }},
        {"removing all", [](MutableAttributedString &s) { s.remove(s.wholeRange()); }},
        {"appending itself", [](MutableAttributedString &s) { s.append(s); }},
    };
    for (const auto &[name, apply] : edits) {
        SCOPED_TRACE(name);
        MutableAttributedString alone = make({{QStringLiteral("ab"), a}, {QStringLiteral("cd"), b}});
        // The hash must be asked for before the edit. Otherwise none would be kept yet, and a
        // stale one could not show up afterwards.
        const std::size_t before = alone.characterHash();
        EXPECT_EQ(before, hashOf(QStringLiteral("abcd")));
        apply(alone);
        EXPECT_EQ(alone.characterHash(), hashOf(alone.string())) << "changed in place";

        // The second half repeats the edit with another holder of the block present, which is the
        // other way a change can be made.
        MutableAttributedString shared = make({{QStringLiteral("ab"), a}, {QStringLiteral("cd"), b}});
        const AttributedString kept = shared;
        // Asked through the copy, so the hash is worked out while both strings hold the block; the
        // edit of shared must then drop it for itself without disturbing kept.
        EXPECT_EQ(kept.characterHash(), before);
        apply(shared);
        EXPECT_EQ(shared.characterHash(), hashOf(shared.string())) << "changed off a shared block";
        EXPECT_EQ(kept.characterHash(), before);
    }
    // A hash that was the same for every text would pass the comparisons above; two texts that
    // differ in one character rule that out.
    EXPECT_NE(hashOf(QStringLiteral("abcd")), hashOf(QStringLiteral("abce")));
    // A null text and an empty one must hash alike, as they are equal strings.
    EXPECT_EQ(AttributedString().characterHash(), hashOf(QStringLiteral("")));
    EXPECT_EQ(make({{QStringLiteral("ab"), a}, {QStringLiteral("cd"), b}}).characterHash(),
              AttributedString(QStringLiteral("abcd"), c).characterHash());
}

TEST(AttributedString, OneRunBecomesTwoAndBack)
{
    const AttributedString original(QStringLiteral("abcdef"), a);
    MutableAttributedString string = original;
    // The insertion lies inside the only run and has other attributes, so the run is cut into
    // "abc" and "def" around it.
    string.insert(3, AttributedString(QStringLiteral("XY"), b));
    EXPECT_EQ(runsOf(string), QStringLiteral("abc|A XY|B def|A"));
    // Removing "XY" brings two A runs together. They must join again, or the string would have two
    // runs and differ from the original.
    string.remove({3, 2});
    EXPECT_EQ(runsOf(string), QStringLiteral("abcdef|A"));
    EXPECT_EQ(string.runCount(), 1);
    EXPECT_EQ(string, original);
    // Only the last character changes, so the run splits in two and not in three.
    string.setFont(*b.font, {5, 1});
    EXPECT_EQ(runsOf(string), QStringLiteral("abcde|A f|B"));
    // Index 6 is the length, hence the end of the text; there the character before gives the
    // attributes, here B.
    string.insert(6, QStringLiteral("g"));
    EXPECT_EQ(runsOf(string), QStringLiteral("abcde|A fg|B")) << "typing at the end continues the last run";
    // One change over two runs makes them equal, so they join; the last index, 6, then finds a run
    // of all seven characters.
    string.setFont(*a.font, string.wholeRange());
    EXPECT_EQ(runsOf(string), QStringLiteral("abcdefg|A"));
    EXPECT_EQ(string.runAt(6).range, (TextRange{0, 7}));
    EXPECT_EQ(runsOf(original), QStringLiteral("abcdef|A"));
}

TEST(AttributedString, EmptyTextsAreOneValueWhateverMadeThem)
{
    const AttributedString oneRun(QStringLiteral("abc"), a);
    MutableAttributedString removed = oneRun;
    removed.remove(removed.wholeRange());
    // Starts from two runs while removed starts from one, so both ways to an empty text are
    // covered.
    MutableAttributedString emptied = make({{QStringLiteral("ab"), a}, {QStringLiteral("cd"), b}});
    emptied.replace(emptied.wholeRange(), QString());
    // Each entry is stored as an AttributedString, the mutable ones too, so the checks below see
    // nothing but the value.
    const QList<std::pair<const char *, AttributedString>> cases{
        {"default", AttributedString()},
        {"empty text with attributes", AttributedString(QString(), a)},
        {"an empty, not null, text", AttributedString(QStringLiteral(""), a)},
        {"all removed", removed},
        {"replaced by nothing", emptied},
        {"an empty substring", oneRun.attributedSubstring({1, 0})},
        {"the empty text in the first attributes", oneRun.withTextInFirstAttributes(QString())},
        {"upper-cased", AttributedString().upperCased()},
        {"a default mutable string", MutableAttributedString()},
    };
    for (const auto &[name, empty] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(empty.isEmpty());
        EXPECT_TRUE(empty.string().isEmpty());
        EXPECT_EQ(empty.length(), 0);
        EXPECT_EQ(empty.runCount(), 0);
        EXPECT_TRUE(empty.runs().isEmpty());
        // Asking for a run in an empty text is allowed and gives an empty range at 0, like any
        // index at the end.
        EXPECT_EQ(empty.runAt(0).range, (TextRange{0, 0}));
        EXPECT_EQ(empty, AttributedString());
        EXPECT_NE(empty, oneRun);
        EXPECT_EQ(empty.debugDescription(), QStringLiteral("(empty)"));
        // An empty value must also serve as the start of new text: a character goes in at 0 and
        // takes a font, and the value it was copied from stays empty.
        MutableAttributedString filled = empty;
        filled.insert(0, QStringLiteral("x"));
        filled.setFont(*b.font, {0, 1});
        EXPECT_EQ(runsOf(filled), QStringLiteral("x|B"));
        EXPECT_TRUE(empty.isEmpty());
    }
}

TEST(AttributedString, AQVariantHoldsItInItsOwnStorage)
{
    // The object store keeps every text in a QVariant: one that fits there costs no block of its own.
    static_assert(sizeof(AttributedString) <= sizeof(void *) * 3);
    // Size alone is not enough: QVariant holds a value inline only if its type can also be moved
    // by copying its bytes, which this trait states.
    static_assert(QTypeInfo<AttributedString>::isRelocatable);
    const QList<std::pair<const char *, AttributedString>> cases{
        {"empty", AttributedString()},
        {"one run", AttributedString(QStringLiteral("INT. HOUSE - DAY"), a)},
        {"three runs", make({{QStringLiteral("ab"), a}, {QStringLiteral("cd"), b}, {QStringLiteral("ef"), c}})},
    };
    for (const auto &[name, text] : cases) {
        SCOPED_TRACE(name);
        const QString expected = runsOf(text);
        QVariant value = QVariant::fromValue(text);
        // The value is inline exactly when its address lies within the bytes of the variant object
        // itself; separately allocated storage would lie outside.
        const auto *storage = static_cast<const char *>(value.constData());
        const auto *variant = reinterpret_cast<const char *>(&value);
        EXPECT_TRUE(storage >= variant && storage < variant + sizeof(QVariant)) << "the value is held inline";
        // This stops the test on a mismatch, because the cast of the raw storage below is valid
        // only for exactly this type.
        ASSERT_EQ(value.metaType(), QMetaType::fromType<AttributedString>());
        EXPECT_EQ(value.value<AttributedString>(), text);
        EXPECT_EQ(runsOf(*static_cast<const AttributedString *>(value.constData())), expected);

        // Taken before value is assigned anew, so it still refers to the text as first stored.
        const QVariant copy = value;
        MutableAttributedString changed = value.value<AttributedString>();
        // The added text has no font, and no case ends in a run without one, so "!" is always a
        // run of its own. In the empty case it is the first run and no space stands before it.
        changed.append(AttributedString(QStringLiteral("!")));
        value = QVariant::fromValue(AttributedString(changed));
        EXPECT_EQ(runsOf(copy.value<AttributedString>()), expected) << "a copy of the variant keeps its text";
        EXPECT_EQ(runsOf(value.value<AttributedString>()), expected + (expected.isEmpty() ? "" : " ") + "!|-");
        EXPECT_EQ(runsOf(text), expected);
    }
}

TEST(AttributedString, SubstringCutsRuns)
{
    const AttributedString string = make({{QStringLiteral("ab"), a}, {QStringLiteral("cd"), b}, {QStringLiteral("ef"), c}});
    // Characters 1 to 4 of "abcdef": the outer runs are cut to one character each and the middle
    // one is taken whole.
    EXPECT_EQ(runsOf(string.attributedSubstring({1, 4})), QStringLiteral("b|A cd|B e|C"));
    // Only one character follows index 5, so the length of 9 is cut to 1; a start past the end, as
    // in the next check, gives an empty string.
    EXPECT_EQ(runsOf(string.attributedSubstring({5, 9})), QStringLiteral("f|C"));
    EXPECT_TRUE(string.attributedSubstring({9, 2}).isEmpty());
}

TEST(AttributedString, UpperCasingRebuildsRunsWhenTheLengthChanges)
{
    struct Case
    {
        const char *name;
        AttributedString input;
        QString expected;
    };
    // Run bounds cannot simply be carried over: sharp s becomes "SS", so runs of 4, 2 and 1
    // characters become 4, 3 and 1, and the single ligature becomes "FFI". The emoji takes two
    // UTF-16 units, which must stay together in their run.
    const QList<Case> cases{
        {"sharp s in the middle run", make({{QStringLiteral("stra"), a}, {QStringLiteral("\u00dfe"), b}, {QStringLiteral("x"), c}}),
         QStringLiteral("STRA|A SSE|B X|C")},
        {"a run of sharp s only", make({{QStringLiteral("\u00df"), a}, {QStringLiteral("\u00df"), b}}), QStringLiteral("SS|A SS|B")},
        {"ligature", make({{QStringLiteral("\ufb03"), a}, {QStringLiteral("n"), b}}), QStringLiteral("FFI|A N|B")},
        {"emoji and combining marks stay", make({{QStringLiteral("e\u0301"), a}, {QStringLiteral("\U0001F600a"), b}}),
         QStringLiteral("E\u0301|A \U0001F600A|B")},
        {"empty", AttributedString(), QString()},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const AttributedString upper = test.input.upperCased();
        EXPECT_EQ(runsOf(upper), test.expected);
        // QString::mid cuts a range that passes the end, so runsOf would look right even with a
        // last run recorded too long. Adding up the lengths catches that.
        qsizetype covered = 0;
        for (const AttributedString::Run &run : upper.runs())
            covered += run.range.length;
        EXPECT_EQ(covered, upper.length());
    }
}

TEST(AttributedString, TextInTheFirstAttributesIsTheWholeStringReplacedByIt)
{
    struct Case
    {
        const char *name;
        AttributedString input;
        QString text;
        QString expected;
    };
    // With runs in B and C the new text takes B alone and C is dropped; an empty input has no
    // first run, so the text gets no attributes.
    const QList<Case> cases{
        {"one run", make({{QStringLiteral(" "), a}}), QStringLiteral("a line"), QStringLiteral("a line|A")},
        {"several runs", make({{QStringLiteral("ab"), b}, {QStringLiteral("cd"), c}}), QStringLiteral("xyz"),
         QStringLiteral("xyz|B")},
        {"empty text", make({{QStringLiteral("ab"), a}}), QString(), QString()},
        {"empty string", AttributedString(), QStringLiteral("new"), QStringLiteral("new|-")},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const AttributedString made = test.input.withTextInFirstAttributes(test.text);
        EXPECT_EQ(runsOf(made), test.expected);
        // Replacing everything by plain text takes the attributes of the first replaced character,
        // so this route must lead to the same value. The comparison covers all attributes, not
        // just the family.
        MutableAttributedString replaced = test.input;
        replaced.replace(replaced.wholeRange(), test.text);
        EXPECT_EQ(made, AttributedString(replaced));
    }
}

namespace {

// The plainest form of an attributed text: each character with the index of its attributes in a table.
// Random edits run on it and on an AttributedString side by side, and their runs must agree.
struct CharacterModel
{
    QString text;
    // One table index for each UTF-16 unit of the text, so both always have the same size; a
    // change to one needs the same change to the other.
    QList<int> attributes;

    // The runs the model implies, as "text|family" like runsOf: neighbours of equal attributes joined.
    QString runs(const QList<TextAttributes> &table) const
    {
        QStringList parts;
        for (qsizetype start = 0; start < text.size();) {
            qsizetype end = start + 1;
            // Compares indexes, not attributes. That is the same thing only while no two table
            // entries are equal; otherwise the model would show two runs where the string has one.
            // Indexes 0 0 1 give the runs 0 to 1 and 2.
            while (end < text.size() && attributes[end] == attributes[start])
                ++end;
            const std::optional<Font> &font = table[attributes[start]].font;
            parts << text.mid(start, end - start) + QLatin1Char('|') + (font ? font->family : QStringLiteral("-"));
            start = end;
        }
        return parts.join(QLatin1Char(' '));
    }

    // The range must lie within the text, and pieceAttributes needs one entry for each unit of the
    // piece, or text and attributes fall out of step. An empty range inserts and an empty piece
    // removes.
    void replace(TextRange range, const QString &piece, const QList<int> &pieceAttributes)
    {
        text.replace(range.location, range.length, piece);
        attributes.remove(range.location, range.length);
        for (qsizetype i = 0; i < pieceAttributes.size(); ++i)
            attributes.insert(range.location + i, pieceAttributes[i]);
    }
};

} // namespace

TEST(AttributedString, RandomEditsAgreeWithACharacterModel)
{
    // The last entry, index 3, has no font; it is also what plain text gets in an empty string.
    const QList<TextAttributes> table{a, b, c, TextAttributes{}};
    // The seed is fixed and the generator's output is set by the C++ standard, so a failing step
    // comes up again in the next run.
    std::mt19937 random(61);
    // Gives 0 to bound - 1. The bound must be above 0, as it is a divisor; the callers add 1 to
    // lengths that may be 0.
    const auto below = [&random](qsizetype bound) { return qsizetype(random() % quint32(bound)); };
    const auto randomRange = [&](qsizetype length) {
        // The location may equal the length, and then the only length left is 0. For a text of 10,
        // location 4 allows lengths 0 to 6, so a range never passes the end and can index the
        // model directly.
        const qsizetype location = below(length + 1);
        return TextRange{location, below(length - location + 1)};
    };
    CharacterModel model;
    MutableAttributedString string;
    for (int step = 0; step < 3000; ++step) {
        // Keeps the text short, so that edits often meet run boundaries and each step stays cheap.
        // A step adds at most 9 characters, three runs of three, so the length never passes 89.
        // The range is drawn only after this cut.
        if (string.length() > 80) {
            string.remove({0, 40});
            model.replace({0, 40}, QString(), {});
        }
        const TextRange range = randomRange(string.length());
        // Shares its content with the string until the edit; its runs are written out now, before
        // anything can change.
        const AttributedString before = string;
        const QString beforeRuns = runsOf(before);
        QString piece;
        QList<int> pieceAttributes;
        MutableAttributedString attributedPiece;
        // Builds the same piece twice, as an attributed string and as text with indexes: up to
        // three runs of one to three letters, "p", "q" or "r" by index. It can be empty, and
        // neighbours can have equal attributes and join.
        for (qsizetype i = below(4); i > 0; --i) {
            const int attributes = int(below(3));
            const QString run(below(3) + 1, QChar(u'p' + attributes));
            attributedPiece.append(AttributedString(run, table[attributes]));
            piece += run;
            pieceAttributes.append(QList<int>(run.size(), attributes));
        }
        const char *operation = "";
        switch (below(5)) {
        case 0: { // plain text takes the attributes of its place
            operation = "replace with plain text";
            // The rule for plain text, spelled out on the model: the first replaced character
            // decides, for an insertion the one before it, at the start the first character, and
            // in an empty text there is none. It is read before the model changes, since the
            // replacement removes these entries.
            int inherited = 3;
            if (range.length > 0)
                inherited = model.attributes[range.location];
            else if (range.location > 0)
                inherited = model.attributes[range.location - 1];
            else if (!model.text.isEmpty())
                inherited = model.attributes[0];
            string.replace(range, piece);
            model.replace(range, piece, QList<int>(piece.size(), inherited));
            break;
        }
        case 1:
            operation = "replace with attributed text";
            string.replace(range, attributedPiece);
            model.replace(range, piece, pieceAttributes);
            break;
        case 2:
            operation = "append";
            string.append(attributedPiece);
            // An append is a replacement of the empty range at the end.
            model.replace({model.text.size(), 0}, piece, pieceAttributes);
            break;
        case 3: {
            operation = "set attributes";
            // Draws from all four entries, so this step can also take every attribute away.
            const int attributes = int(below(4));
            string.setAttributes(table[attributes], range);
            for (qsizetype i = range.location; i < range.end(); ++i)
                model.attributes[i] = attributes;
            break;
        }
        case 4:
            operation = "remove";
            string.remove(range);
            model.replace(range, QString(), {});
            break;
        }
        SCOPED_TRACE(testing::Message() << "step " << step << ": " << operation << " at " << range.location << '+'
                                        << range.length);
        // These checks stop the test at the first mismatch: once the two texts differ, later steps
        // would index the model with ranges drawn for another length.
        ASSERT_EQ(string.string(), model.text);
        ASSERT_EQ(runsOf(string), model.runs(table));
        ASSERT_EQ(runsOf(before), beforeRuns) << "the edit changed a copy taken before it";
        // Goes beyond runsOf: it compares whole attribute sets and looks up a run from each index,
        // not just from run starts.
        for (qsizetype i = 0; i < string.length(); ++i) {
            const AttributedString::Run run = string.runAt(i);
            ASSERT_TRUE(run.range.contains(i)) << "index " << i;
            ASSERT_EQ(run.attributes, table[model.attributes[i]]) << "index " << i;
        }
    }
}

TEST(AttributedString, AppendingManyRunsKeepsEachOne)
{
    // The shape of a reader's output: thousands of short runs, each differing from the one before.
    MutableAttributedString string;
    // Neighbours always differ, so no appended piece joins the one before.
    const TextAttributes alternating[] = {a, b};
    for (int run = 0; run < 20'000; ++run)
        string.append(AttributedString(QStringLiteral("xy"), alternating[run % 2]));
    string.append(AttributedString(QStringLiteral("z"), b)); // continues the last run
    // The last of the 20,000 pieces has an odd number and so is in B; the "z" joined it and added
    // a character but no run.
    ASSERT_EQ(string.runCount(), 20'000);
    EXPECT_EQ(string.length(), 40'001);
    // Piece n starts at 2n: index 39,997 is the second character of piece 19,998, while 39,999
    // lies in the last run, which starts at 39,998 and has three characters with the "z".
    EXPECT_EQ(string.runAt(39'997).range, (TextRange{39'996, 2}));
    EXPECT_EQ(string.runAt(39'999).range, (TextRange{39'998, 3}));
    EXPECT_EQ(string.attributesAt(20'001), a);
    // Index 19,999 is the "y" of an odd piece, so the cut begins and ends in the middle of a B run
    // with a whole A run between.
    EXPECT_EQ(runsOf(string.attributedSubstring({19'999, 4})), QStringLiteral("y|B xy|A x|B"));
}
