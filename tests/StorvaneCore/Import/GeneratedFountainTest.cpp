/*
 * Checks the Fountain import against trees made directly by a script generator. For one seed the
 * generator builds a tree in one document and writes Fountain text in another; the text goes
 * through the reader and the builder, and the descriptions of both trees must agree. The imported
 * tree must also be valid, need no further repair and have a character for each cue. A separate
 * test pins the look of the generated text and its dependence on the seed.
 */
#include "Import/Importer.h"
#include "Import/ScriptBuilder.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "StorvaneCore/support/ScriptGenerator.h"
#include "StorvaneCore/support/TestDocument.h"
#include "Templates/DocumentTemplate.h"

#include <QStringList>

#include <gtest/gtest.h>

// The generator's Fountain text form, imported, gives the tree the generator builds for the same seed.
namespace {

// One script to generate: the template decides the structure, and the same seed and page count go
// to both forms of the generator.
struct RoundTripCase
{
    const char *templateName;
    quint32 seed;
    int pages;
};

void PrintTo(const RoundTripCase &trip, std::ostream *out)
{
    *out << trip.templateName << ", seed " << trip.seed << ", " << trip.pages << " pages";
}

// "" when both texts are equal, else the first line where they differ, numbered, from both.
std::string firstDifference(const QString &expected, const QString &actual)
{
    const QStringList left = expected.split(QLatin1Char('\n'));
    const QStringList right = actual.split(QLatin1Char('\n'));
    for (qsizetype line = 0; line < std::max(left.size(), right.size()); ++line) {
        const QString a = left.value(line, QStringLiteral("<end>"));
        const QString b = right.value(line, QStringLiteral("<end>"));
        if (a != b)
            return QStringLiteral("line %1: generated \"%2\", imported \"%3\"").arg(line + 1).arg(a, b).toStdString();
    }
    return {};
}

class GeneratedFountain : public testing::TestWithParam<RoundTripCase>
{
};

TEST_P(GeneratedFountain, importsAsTheGeneratedTree)
{
    const QString templateName = QString::fromUtf8(GetParam().templateName);
    // Both generator calls share these options; with different ones the two trees could not be
    // compared.
    const ScriptOptions options{GetParam().seed, GetParam().pages, 12};
    TestDocument generated(templateName);
    generateScript(generated.context(), generated.revision(), generated.root(), options);

    // The import gets a document of its own with the same template, so its characters and
    // locations are made by the import and not found among the generated ones.
    TestDocument document(templateName);
    const QString fountain = generateFountainScript(document.context(), options);
    const ImportResult<ImportedScript> script =
        readScript(fountain.toUtf8(), ImportFormat::fountain, importVocabulary(document.context()));
    ASSERT_TRUE(script.ok()) << script.error().message().toStdString();
    const ModelResult<Revision *> built =
        buildImportedScript(document.context(), script.value(), TestDocumentServices::letterPaper);
    ASSERT_TRUE(built.ok()) << built.error().message().toStdString();
    BaseItem &root = *built.value()->root();

    const ModelResult<void> valid = root.validate();
    EXPECT_TRUE(valid.ok()) << valid.error().message().toStdString();
    // repair tells whether it changed something. The built tree must already be in its repaired
    // form, so another pass has nothing to do.
    EXPECT_FALSE(root.repair()) << "a second repair changed the tree";
    EXPECT_EQ(firstDifference(describeScript(*generated.root()), describeScript(root)), "");
    int personas = 0;
    root.forSelfAndEachDescendant([&](BaseItem &item) {
        if (auto *persona = dynamic_cast<Persona *>(&item)) {
            ++personas;
            EXPECT_NE(persona->charakter(), nullptr) << "a cue without its character";
        }
    });
    // Both directions are checked at once: a book-based template must yield no cue at all, any
    // other template at least one. Without this count the check inside the walk would pass on a
    // tree that lost all its speeches.
    EXPECT_EQ(personas == 0, bookBased(document.context())) << personas << " cues";
}

// Covers templates with and without acts, a novel and a stage play, the two screenplay templates
// also with a long script of 120 pages.
INSTANTIATE_TEST_SUITE_P(Import, GeneratedFountain, testing::Values(
    RoundTripCase{"Screenplay", 1, 30},
    RoundTripCase{"Screenplay", 8, 120},
    RoundTripCase{"Screenplay with Acts", 3, 30},
    RoundTripCase{"Screenplay with Acts", 11, 120},
    RoundTripCase{"Novel", 2, 40},
    RoundTripCase{"Stage-Play Standard", 2, 40}));

TEST(GeneratedFountain, isWrittenAsAFountainScreenplay)
{
    TestDocument screenplay;
    const QString text = generateFountainScript(screenplay.context(), {5, 10, 12});
    EXPECT_TRUE(text.startsWith(QStringLiteral("Title: THE LONG WAY HOME\nCredit: written by\nAuthor: Mary-Ann Smith\n\nINT. ")))
        << text.left(200).toStdString();
    // An act line would follow a line break here, since the text was just shown to begin with its
    // title page.
    EXPECT_FALSE(text.contains(QStringLiteral("\n# "))) << "acts in a template without them";
    // Equal options must give equal text, or the comparison by seed in the test above would mean
    // nothing; seed 6 instead of 5 must give another text.
    EXPECT_EQ(generateFountainScript(screenplay.context(), {5, 10, 12}), text) << "another text for the same seed";
    EXPECT_NE(generateFountainScript(screenplay.context(), {6, 10, 12}), text) << "the seed is ignored";

    TestDocument withActs(QStringLiteral("Screenplay with Acts"));
    EXPECT_TRUE(generateFountainScript(withActs.context(), {5, 10, 12}).contains(QStringLiteral("\n\n# ACT 1\n\nINT. ")));
}

} // namespace
