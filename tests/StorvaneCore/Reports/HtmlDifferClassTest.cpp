/*
 * Checks HtmlDiffer, which merges two HTML texts into one with del and ins marks by calling a
 * script function named htmldiff. The first tests compare merged texts, singly and in batches, and
 * feed the differ small scripts that throw or return something other than a string. The later ones
 * load the engine module that runs the script, from its usual place or from listed folders.
 * Throughout, failure shows as isReady() being false or as a missing value, so callers must check
 * before they use a result.
 */
#include "Reports/HtmlDiffer.h"
#include "Reports/Reporter.h"
#include "StorvaneTestPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct HtmlDifferPair
{
    const char *name;
    QString before;
    QString after;
    // Texts the merge must hold, in this order.
    QStringList inOrder;
    // Texts it must not hold.
    QStringList absent;
};

void PrintTo(const HtmlDifferPair &pair, std::ostream *os)
{
    *os << pair.name;
}

class HtmlDifferClassPairs : public testing::TestWithParam<HtmlDifferPair>
{
};

TEST_P(HtmlDifferClassPairs, MergesThroughTheClass)
{
    const HtmlDifferPair &pair = GetParam();
    // Without arguments the differ uses its default script and module search, so this test needs
    // the engine module to be present.
    HtmlDiffer differ;
    ASSERT_TRUE(differ.isReady());
    const std::optional<QString> merged = differ.diff(pair.before, pair.after);
    ASSERT_TRUE(merged.has_value());
    // The search start moves past each part found, so the parts must follow one another without
    // overlapping.
    qsizetype from = 0;
    for (const QString &part : pair.inOrder) {
        const qsizetype at = merged->indexOf(part, from);
        EXPECT_NE(at, -1) << part.toStdString() << " in " << merged->toStdString();
        // A missing part leaves the start where it was, so the parts after it are still checked.
        if (at >= 0)
            from = at + part.size();
    }
    for (const QString &part : pair.absent)
        EXPECT_FALSE(merged->contains(part)) << part.toStdString() << " in " << merged->toStdString();
}

// Tags are cut short, as in "<del" and ">b</del>", so attributes on them do not matter. In
// "added", the absent "<ins><p" means that a paragraph tag may not directly follow a bare opening
// ins.
const HtmlDifferPair htmlDifferClassTable[] = {
        HtmlDifferPair{"removedThenAdded", "<p>a b</p>", "<p>a c</p>", {"<p>a <del", ">b</del>", ">c</ins>", "</p>"}, {}},
        HtmlDifferPair{"identical", "plain <b>bold</b>", "plain <b>bold</b>", {"plain <b>bold</b>"}, {"<ins", "<del"}},
        HtmlDifferPair{"added", "<p>one two</p>", "<p>one two three</p><p>four</p>", {"<p>one two", "three</ins>"}, {"<del", "<ins><p"}},
        HtmlDifferPair{"escapedTextStaysEscaped", "x &lt; y", "x &lt; z", {"x &lt; ", ">y</del>", ">z</ins>"}, {"<y", "< y"}},
        HtmlDifferPair{"wholeParagraphRemoved", "Gone.", "", {">Gone.</del>"}, {"<ins"}},
};

// The names go to GoogleTest unchanged, so a new row needs a distinct name made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, HtmlDifferClassPairs, testing::ValuesIn(htmlDifferClassTable),
    [](const testing::TestParamInfo<HtmlDifferPair> &info) { return std::string(info.param.name); });

TEST(HtmlDifferClass, AScriptThatThrowsLeavesNoFunction)
{
    // The script throws while it is being evaluated, before any htmldiff exists; diff() must then
    // answer without a value.
    HtmlDiffer differ(QStringLiteral("throw new Error('broken');"));
    EXPECT_FALSE(differ.isReady());
    EXPECT_FALSE(differ.diff(QStringLiteral("a"), QStringLiteral("b")).has_value());
}

TEST(HtmlDifferClass, AFunctionThatThrowsOrAnswersNoStringGivesNoValue)
{
    HtmlDiffer throwing(QStringLiteral("function htmldiff(a, b) { throw new Error('no'); }"));
    // Ready means that the function was found, not that calling it will succeed.
    ASSERT_TRUE(throwing.isReady());
    EXPECT_FALSE(throwing.diff(QStringLiteral("a"), QStringLiteral("b")).has_value());

    HtmlDiffer number(QStringLiteral("function htmldiff(a, b) { return 42; }"));
    ASSERT_TRUE(number.isReady());
    // The number is not turned into the text "42".
    EXPECT_FALSE(number.diff(QStringLiteral("a"), QStringLiteral("b")).has_value());

    HtmlDiffer echo(QStringLiteral("function htmldiff(a, b) { return a + '|' + b; }"));
    // Also fixes the argument order: the earlier text first, the later one second.
    EXPECT_EQ(echo.diff(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a|b"));
}

// The whole table in one batch answers, pair by pair and in order, what one call per pair answers.
TEST(HtmlDifferClass, ABatchAnswersAsSingleCallsDo)
{
    HtmlDiffer differ;
    ASSERT_TRUE(differ.isReady());
    QList<std::pair<QString, QString>> pairs;
    for (const HtmlDifferPair &pair : htmlDifferClassTable)
        pairs.append({pair.before, pair.after});
    // Reversed as well, so that no answer can come from the wrong position.
    for (const HtmlDifferPair &pair : htmlDifferClassTable)
        pairs.append({pair.after, pair.before});
    const QList<std::optional<QString>> batch = differ.diffAll(pairs);
    // Must hold before the loop, which indexes both lists by the same position.
    ASSERT_EQ(batch.size(), pairs.size());
    for (qsizetype index = 0; index < pairs.size(); ++index) {
        const std::optional<QString> single = differ.diff(pairs[index].first, pairs[index].second);
        // Without this check two missing values would compare equal and the test would pass with
        // nothing merged.
        ASSERT_TRUE(single.has_value());
        EXPECT_EQ(batch[index], single) << "pair " << index;
    }
    EXPECT_TRUE(differ.diffAll({}).isEmpty());
}

// One pair that throws or answers no string costs that pair its marks, not the others theirs.
TEST(HtmlDifferClass, ABatchLosesOnlyThePairsThatFail)
{
    HtmlDiffer picky(QStringLiteral("function htmldiff(a, b) {"
                                    "  if (a === 'throw') throw new Error('no');"
                                    "  if (a === 'number') return 7;"
                                    "  if (a === 'nothing') return undefined;"
                                    "  return a + '|' + b; }"));
    ASSERT_TRUE(picky.isReady());
    // The failing pairs stand at positions 1, 3 and 4, between good ones, so the answers at 2 and
    // 5 show that the batch goes on after a failure. The last pair shows that markup characters
    // pass through unchanged.
    const QList<std::optional<QString>> results = picky.diffAll({{"a", "b"}, {"throw", "x"}, {"c", "d"}, {"number", "y"},
                                                                  {"nothing", "z"}, {"e", "<f & g>"}});
    const QList<std::optional<QString>> expected{QStringLiteral("a|b"), std::nullopt, QStringLiteral("c|d"),
                                                 std::nullopt, std::nullopt, QStringLiteral("e|<f & g>")};
    EXPECT_EQ(results, expected);

    HtmlDiffer broken(QStringLiteral("throw new Error('broken');"));
    // Even with no function at all the batch holds one empty answer per pair, so positions still
    // match the input.
    EXPECT_EQ(broken.diffAll({{"a", "b"}, {"c", "d"}}), (QList<std::optional<QString>>{std::nullopt, std::nullopt}));
}

// The engine is a module beside the Reports library; one loaded module serves every differ.
TEST(HtmlDifferModule, IsFoundBesideTheLibraryAndLoadedOnce)
{
    const Result<HtmlDiffEngineModule *, Failure> first = loadHtmlDiffEngineModule();
    // value() is read further down, so the test stops here if loading failed.
    ASSERT_TRUE(first.ok()) << first.error().message().toStdString();
    const Result<HtmlDiffEngineModule *, Failure> second = loadHtmlDiffEngineModule();
    ASSERT_TRUE(second.ok());
    // Equal pointers show that the second call handed back the module already loaded.
    EXPECT_EQ(first.value(), second.value());

    HtmlDiffer differ;
    EXPECT_TRUE(differ.isReady());
    EXPECT_TRUE(differ.problem().isEmpty()) << differ.problem().toStdString();
}

// Without its module a differ marks nothing and says why, naming the module; it never ends the program.
TEST(HtmlDifferModule, AMissingOrBrokenModuleGivesAProblemAndNoMarks)
{
    QTemporaryDir empty;
    QTemporaryDir broken;
    ASSERT_TRUE(empty.isValid() && broken.isValid());
    // The file has the name the search looks for but is no library, so it is found and then fails
    // to load.
    const QString brokenPath = QDir(broken.path()).filePath(QStringLiteral("libStorvaneCoreDiffEngine.so"));
    QFile file(brokenPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a library");
    // Closing writes out the buffered text before the loader opens the file.
    file.close();

    struct Case
    {
        const char *name;
        QStringList folders;
        QString named;
    };
    // When nothing is found the problem gives just the file name; when a file is found but will
    // not load it gives that file's full path.
    const Case cases[] = {{"no folder", {}, QStringLiteral("libStorvaneCoreDiffEngine.so")},
                          {"missing", {empty.path()}, QStringLiteral("libStorvaneCoreDiffEngine.so")},
                          {"not a library", {broken.path(), empty.path()}, brokenPath}};
    for (const Case &missing : cases) {
        HtmlDiffer differ(Reporter::script(), missing.folders);
        EXPECT_FALSE(differ.isReady()) << missing.name;
        EXPECT_TRUE(differ.problem().contains(missing.named)) << missing.name << ": " << differ.problem().toStdString();
        // Calling diff() on a differ that is not ready is allowed and gives no value.
        EXPECT_EQ(differ.diff(QStringLiteral("a b"), QStringLiteral("a c")), std::nullopt) << missing.name;
        EXPECT_EQ(differ.diffAll({{"a", "b"}, {"c", "d"}}), (QList<std::optional<QString>>{std::nullopt, std::nullopt}))
            << missing.name;
    }
    // A broken module stops the search: a working one further on is not taken in its place.
    const QString installed = QFileInfo(STORVANE_DIFF_ENGINE_MODULE).path();
    HtmlDiffer shadowed(Reporter::script(), {broken.path(), installed});
    EXPECT_FALSE(shadowed.isReady());
    // The problem names the broken file, which shows that the search ended there and not in the
    // folder after it.
    EXPECT_TRUE(shadowed.problem().contains(brokenPath)) << shadowed.problem().toStdString();
}

// The folders are searched in their order: a folder without the module is passed over.
TEST(HtmlDifferModule, ALaterFolderServes)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    HtmlDiffer differ(Reporter::script(), {empty.path(), QFileInfo(STORVANE_DIFF_ENGINE_MODULE).path()});
    ASSERT_TRUE(differ.isReady()) << differ.problem().toStdString();
    const std::optional<QString> merged = differ.diff(QStringLiteral("<p>a b</p>"), QStringLiteral("<p>a c</p>"));
    ASSERT_TRUE(merged.has_value());
    // A real merge shows that the engine from the second folder runs the script and was not merely
    // loaded.
    EXPECT_TRUE(merged->contains(QStringLiteral(">c</ins>"))) << merged->toStdString();
}
} // namespace
