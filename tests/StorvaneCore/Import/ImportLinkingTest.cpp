#include "Import/Importer.h"
#include "Import/ScriptBuilder.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/Location.h"
#include "Model/LocationSync.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "StorvaneCore/support/ScriptGenerator.h"
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneTestPaths.h"
#include "Text/AttributedString.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Headings and cues whose names differ only in case, blanks or an extension, and some that differ truly.
ImportedScript linkingScript()
{
    const char *const headings[] = {
        "INT. HOUSE - KITCHEN - DAY", "int. house - kitchen - day", "EXT.  House  -  Kitchen  - Day ",
        "INT. HOUSE  KITCHEN",        "INT. HOUSE KITCHEN",         "INT. HOUSE -  - KITCHEN",
        "INT. Café",                  "INT. CAFÉ",                  "INT. ",
    };
    const char *const cues[] = {"ANNA", "Anna", "  anna  ", "ANNA (V.O.)", "ANNA(CONT'D)", "ANN A", "ANN  A", "BEN"};
    ImportedScript script;
    int cue = 0;
    for (const char *heading : headings) {
        ImportedParagraph paragraph;
        paragraph.kind = ItemType::intExt;
        paragraph.text = QString::fromUtf8(heading);
        script.paragraphs.push_back(paragraph);
        for (int speech = 0; speech < 2; ++speech, ++cue) {
            ImportedParagraph persona;
            persona.kind = ItemType::persona;
            persona.text = QString::fromUtf8(cues[cue % std::size(cues)]);
            script.paragraphs.push_back(persona);
            ImportedParagraph dialogue;
            dialogue.kind = ItemType::dialog;
            dialogue.text = QStringLiteral("Line %1.").arg(cue);
            script.paragraphs.push_back(dialogue);
        }
    }
    return script;
}

// Each scene's location and each cue's character, by the place of the object among those of its kind
// in the order they were first met, with the name.
QString linksOf(BaseItem &root)
{
    std::vector<const void *> locations;
    std::vector<const void *> characters;
    const auto place = [](std::vector<const void *> &met, const void *object) {
        if (!object)
            return QStringLiteral("none");
        auto at = std::find(met.begin(), met.end(), object);
        if (at == met.end())
            at = met.insert(met.end(), object);
        return QString::number(at - met.begin());
    };
    QStringList lines;
    root.forSelfAndEachDescendant([&](BaseItem &item) {
        if (auto *scene = dynamic_cast<Scene *>(&item)) {
            const Location *location = scene->location();
            lines.append(QStringLiteral("scene @%1 %2").arg(place(locations, location),
                                                             location ? location->fullName() : QString()));
        } else if (auto *persona = dynamic_cast<Persona *>(&item)) {
            const Charakter *charakter = persona->charakter();
            lines.append(QStringLiteral("cue \"%1\" @%2 %3")
                             .arg(persona->textString().value_or(QString()), place(characters, charakter),
                                  charakter ? charakter->fullname() : QString()));
        }
    });
    return lines.join(QLatin1Char('\n'));
}

// The linking the import did before it kept a name index: a fetch per name of each heading.
void linkByFetchingEachName(Revision &revision)
{
    BaseItem &root = *revision.root();
    root.repair();
    QHash<QString, Charakter *> charakters;
    root.forSelfAndEachDescendant([&](BaseItem &item) {
        if (auto *scene = dynamic_cast<Scene *>(&item))
            LocationSync::createLocationsFor(*scene, revision);
        else if (auto *persona = dynamic_cast<Persona *>(&item))
            persona->buildCharakter(charakters);
    });
}

// The locations and characters of the revision in the order they were made, one kind beside the other.
QString creationOrderOf(Revision &revision)
{
    std::vector<std::pair<qint64, QString>> made;
    for (const Location *location : Location::find(revision))
        made.emplace_back(location->objectId(), QStringLiteral("location ") + location->fullName());
    for (const Charakter *charakter : Charakter::find(&revision))
        made.emplace_back(charakter->objectId(), QStringLiteral("character ") + charakter->fullname());
    std::sort(made.begin(), made.end());
    QStringList lines;
    for (const auto &[id, line] : made)
        lines.append(line);
    return lines.join(QLatin1Char('\n'));
}

// Scripts whose trees hold what the import's linking must find in every place: acts, a title page,
// dual dialogue, parentheticals, cues and action before the first heading, a place met again later.
struct LinkedScriptCase
{
    const char *name;
    const char *templateName;
    const char *fountain; // none: a generated script of `pages` pages
    int pages = 0;
};

void PrintTo(const LinkedScriptCase &row, std::ostream *out)
{
    *out << row.name;
}

const LinkedScriptCase linkedScripts[] = {
    {"generated", "Screenplay", nullptr, 24},
    {"generatedWithActs", "Screenplay with Acts", nullptr, 24},
    {"handWritten", "Screenplay",
     "Title: Links\nAuthor: Someone\n\nThe first lines come before any heading.\n\nANNA\n(quietly)\nHello.\n\n"
     "INT. HOUSE - DAY\n\nBEN\nHi.\n\nCARL ^\nHo.\n\nAnna\nWhat?\n\nBEN\n(to Carl)\nNothing.\n\nDANA\nAnd me.\n\n"
     "EXT. GARDEN - NIGHT\n\nDANA\nLater.\n\nERIK ^\nMuch later.\n\nINT. HOUSE - DAY\n\nANNA (V.O.)\nBack.\n",
     0},
};

// The row's script, classified for a document of its template.
ImportResult<ImportedScript> scriptOf(const LinkedScriptCase &row, TestDocument &document)
{
    const QString fountain = row.fountain ? QString::fromUtf8(row.fountain)
                                          : generateFountainScript(document.context(), {7, row.pages, 12});
    return readScript(fountain.toUtf8(), ImportFormat::fountain, importVocabulary(document.context()));
}

class LinkedScripts : public testing::TestWithParam<LinkedScriptCase>
{
};

// The import's walk goes only where scenes and cues can be after repair: it links every scene and cue
// as a walk over every item does, and makes the locations and characters in the same order.
TEST_P(LinkedScripts, linkAsAWalkOverEveryItem)
{
    const LinkedScriptCase &row = GetParam();
    const QString templateName = QString::fromUtf8(row.templateName);
    TestDocument imported(templateName);
    const ImportResult<ImportedScript> script = scriptOf(row, imported);
    ASSERT_TRUE(script.ok()) << script.error().message().toStdString();

    const ModelResult<Revision *> built =
        buildImportedScript(imported.context(), script.value(), TestDocumentServices::letterPaper);
    ASSERT_TRUE(built.ok());

    TestDocument walked(templateName);
    const ModelResult<Revision *> tree =
        buildImportedTree(walked.context(), script.value(), TestDocumentServices::letterPaper);
    ASSERT_TRUE(tree.ok());
    linkByFetchingEachName(*tree.value());

    const QString links = linksOf(*built.value()->root());
    EXPECT_EQ(links.toStdString(), linksOf(*tree.value()->root()).toStdString());
    EXPECT_EQ(creationOrderOf(*built.value()).toStdString(), creationOrderOf(*tree.value()).toStdString());
    for (const QString &line : links.split(QLatin1Char('\n')))
        EXPECT_FALSE(line.startsWith(QStringLiteral("cue")) && line.contains(QStringLiteral("@none")))
            << line.toStdString();
}

// Every item in document order, one line each, indented by depth: kind, template item, text, geometry,
// alignment, notes, and the location or character it is linked to.
QString everythingOf(Revision &revision)
{
    QStringList lines;
    const auto visit = [&lines](const auto &self, BaseItem &item, int depth) -> void {
        QString line = QString(depth * 2, u' ') + item.entityName() + u' ' + item.templateItem();
        if (const std::optional<AttributedString> text = item.attributedString())
            line += QStringLiteral(" \"%1\" in %2 runs").arg(text->string()).arg(text->runs().size());
        line += QStringLiteral(" margins %1 %2 %3 %4 align %5 omitted %6 notes %7")
                    .arg(item.left())
                    .arg(item.right())
                    .arg(item.spaceBefore())
                    .arg(item.spaceAfter())
                    .arg(item.alignment())
                    .arg(item.omitted())
                    .arg(item.allNotes().size());
        if (auto *scene = dynamic_cast<Scene *>(&item)) {
            const Location *location = scene->location();
            line += QStringLiteral(" at ") + (location ? location->fullName() : QStringLiteral("-"));
        }
        if (auto *persona = dynamic_cast<Persona *>(&item)) {
            const Charakter *charakter = persona->charakter();
            line += QStringLiteral(" as ") + (charakter ? charakter->fullname() : QStringLiteral("-"));
        }
        lines.append(line);
        for (BaseItem *child = item.firstChild(); child; child = child->next())
            self(self, *child, depth + 1);
    };
    visit(visit, *revision.root(), 0);
    return lines.join(u'\n');
}

// The texts of the items in document order, with their attributes (emphasis, paragraph styles).
std::vector<std::optional<AttributedString>> attributedTextsOf(Revision &revision)
{
    std::vector<std::optional<AttributedString>> texts;
    revision.root()->forSelfAndEachDescendant([&texts](BaseItem &item) { texts.push_back(item.attributedString()); });
    return texts;
}

// Builds the script into `asItGoes` as the import does, and again in two steps into a new document of
// the template, and compares every item, link and the order in which the linked objects were made.
void expectBuiltAsInTwoSteps(TestDocument &asItGoes, const QString &templateName, const ImportedScript &script)
{
    const ModelResult<Revision *> built =
        buildImportedScript(asItGoes.context(), script, TestDocumentServices::letterPaper);
    ASSERT_TRUE(built.ok());
    TestDocument inTwoSteps(templateName);
    const ModelResult<Revision *> tree =
        buildImportedTree(inTwoSteps.context(), script, TestDocumentServices::letterPaper);
    ASSERT_TRUE(tree.ok());
    repairAndLinkImportedTree(*tree.value());
    EXPECT_EQ(everythingOf(*built.value()).toStdString(), everythingOf(*tree.value()).toStdString());
    EXPECT_EQ(creationOrderOf(*built.value()).toStdString(), creationOrderOf(*tree.value()).toStdString());
    EXPECT_TRUE(attributedTextsOf(*built.value()) == attributedTextsOf(*tree.value())) << "the texts' attributes";
}

// The import repairs and links each scene once it is complete; the tree, the links and the order in
// which locations and characters are made are those of a repair and a linking of the whole tree after it
// was built.
TEST_P(LinkedScripts, repairAndLinkEachSceneAsOnceTheWholeTreeIsBuilt)
{
    const LinkedScriptCase &row = GetParam();
    const QString templateName = QString::fromUtf8(row.templateName);
    TestDocument asItGoes(templateName);
    const ImportResult<ImportedScript> script = scriptOf(row, asItGoes);
    ASSERT_TRUE(script.ok()) << script.error().message().toStdString();
    expectBuiltAsInTwoSteps(asItGoes, templateName, script.value());
}

// An import lets go of each paragraph once it has made its items: the tree, its texts and links, and the
// order in which locations and characters are made are those of a build that keeps the script, and the
// script is left without paragraphs but with its warnings.
TEST_P(LinkedScripts, aScriptLetGoOfAsItIsBuiltGivesTheTreeOfOneKept)
{
    const LinkedScriptCase &row = GetParam();
    const QString templateName = QString::fromUtf8(row.templateName);
    TestDocument kept(templateName);
    const ImportResult<ImportedScript> script = scriptOf(row, kept);
    ASSERT_TRUE(script.ok()) << script.error().message().toStdString();
    ASSERT_GT(script.value().paragraphs.size(), std::size_t(1));
    const ModelResult<Revision *> fromKept =
        buildImportedScript(kept.context(), script.value(), TestDocumentServices::letterPaper);
    ASSERT_TRUE(fromKept.ok());

    TestDocument released(templateName);
    ImportedScript letGo = script.value();
    letGo.warnings << QStringLiteral("a warning of the file");
    const ModelResult<Revision *> fromReleased =
        buildImportedScript(released.context(), std::move(letGo), TestDocumentServices::letterPaper);
    ASSERT_TRUE(fromReleased.ok());
    EXPECT_TRUE(letGo.paragraphs.empty()); // what the call leaves of the script is part of its contract
    EXPECT_EQ(letGo.warnings, script.value().warnings + QStringList{QStringLiteral("a warning of the file")});
    EXPECT_EQ(everythingOf(*fromReleased.value()).toStdString(), everythingOf(*fromKept.value()).toStdString());
    EXPECT_EQ(creationOrderOf(*fromReleased.value()).toStdString(), creationOrderOf(*fromKept.value()).toStdString());
    EXPECT_TRUE(attributedTextsOf(*fromReleased.value()) == attributedTextsOf(*fromKept.value()))
        << "the texts' attributes";
}

INSTANTIATE_TEST_SUITE_P(ImportLinkingTest, LinkedScripts, testing::ValuesIn(linkedScripts),
                         [](const testing::TestParamInfo<LinkedScriptCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace

TEST(ImportLinkingTest, EverySceneAndCueIsLinkedAsByAFetchPerName)
{
    const ImportedScript script = linkingScript();

    TestDocument indexed;
    const ModelResult<Revision *> built = buildImportedScript(indexed.context(), script, TestDocumentServices::letterPaper);
    ASSERT_TRUE(built.ok());
    const QString links = linksOf(*built.value()->root());

    TestDocument fetched;
    const ModelResult<Revision *> tree = buildImportedTree(fetched.context(), script, TestDocumentServices::letterPaper);
    ASSERT_TRUE(tree.ok());
    linkByFetchingEachName(*tree.value());
    EXPECT_EQ(links.toStdString(), linksOf(*tree.value()->root()).toStdString());

    // Case, blanks around a name and a cue's extension do not tell names apart; blanks inside one do.
    const QStringList lines = links.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 27);
    const QStringList expected = {
        QStringLiteral("scene @0 HOUSE - KITCHEN - DAY"),
        QStringLiteral("cue \"ANNA\" @0 ANNA"),
        QStringLiteral("cue \"Anna\" @0 ANNA"),
        QStringLiteral("scene @0 HOUSE - KITCHEN - DAY"),
        QStringLiteral("cue \"  anna  \" @0 ANNA"),
        QStringLiteral("cue \"ANNA (V.O.)\" @0 ANNA"),
        QStringLiteral("scene @0 HOUSE - KITCHEN - DAY"),
        QStringLiteral("cue \"ANNA(CONT'D)\" @0 ANNA"),
        QStringLiteral("cue \"ANN A\" @1 ANN A"),
        QStringLiteral("scene @1 HOUSE  KITCHEN"),
        QStringLiteral("cue \"ANN  A\" @2 ANN  A"),
        QStringLiteral("cue \"BEN\" @3 BEN"),
        QStringLiteral("scene @2 HOUSE KITCHEN"),
    };
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines.at(i), expected.at(i)) << "line " << i;
    EXPECT_EQ(lines.at(15), QStringLiteral("scene @3 HOUSE -  - KITCHEN"));
    EXPECT_EQ(lines.at(18), QStringLiteral("scene @4 CAFÉ"));
    EXPECT_EQ(lines.at(21), QStringLiteral("scene @4 CAFÉ"));
    EXPECT_EQ(Charakter::find(built.value()).size(), std::size_t(4));
}

// Every Fountain sample, every script among the import's own files, and a script that the repair changes
// in every scene (parentheticals without their brackets, lines of dialogue without a cue, a dual cue
// beside such lines): built as the import builds them, and in two steps, they give the same tree.
TEST(ImportLinkingTest, EverySampleIsRepairedAndLinkedAsItIsBuiltAsInTwoSteps)
{
    std::vector<std::pair<QString, QByteArray>> scripts;
    for (const QString &folder : {QString(STORVANE_FOUNTAIN_SAMPLES), QString(STORVANE_IMPORT_FIXTURES)}) {
        for (const QFileInfo &info : QDir(folder).entryInfoList({QStringLiteral("*.fountain"), QStringLiteral("*.fdx")},
                                                                QDir::Files, QDir::Name)) {
            QFile file(info.filePath());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << info.filePath().toStdString();
            scripts.emplace_back(info.filePath(), file.readAll());
        }
    }
    ASSERT_GE(scripts.size(), std::size_t(10)) << "the Fountain samples are expected in ../shared/fixtures/fountain";
    scripts.emplace_back(
        QStringLiteral("Repaired.fdx"),
        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<FinalDraft DocumentType=\"Script\" Version=\"5\"><Content>"
                          "<Paragraph Type=\"Scene Heading\"><Text>INT. HALL - DAY</Text></Paragraph>"
                          "<Paragraph Type=\"Character\"><Text>ANN</Text></Paragraph>"
                          "<Paragraph Type=\"Parenthetical\"><Text>softly</Text></Paragraph>"
                          "<Paragraph Type=\"Dialogue\"><Text>Hi.</Text></Paragraph>"
                          "<Paragraph Type=\"Action\"><Text>A pause.</Text></Paragraph>"
                          "<Paragraph Type=\"Dialogue\"><Text>Nobody's line.</Text></Paragraph>"
                          "<Paragraph Type=\"Parenthetical\"><Text>(half</Text></Paragraph>"
                          "<Paragraph Type=\"Scene Heading\"><Text>EXT. YARD - NIGHT</Text></Paragraph>"
                          "<Paragraph Type=\"Parenthetical\"><Text>first)</Text></Paragraph>"
                          "<Paragraph Type=\"Dialogue\"><Text>Still nobody's.</Text></Paragraph>"
                          "<DualDialogue><Paragraph Type=\"Character\"><Text>BEN</Text></Paragraph>"
                          "<Paragraph Type=\"Dialogue\"><Text>Alone.</Text></Paragraph></DualDialogue>"
                          "<Paragraph Type=\"Character\"><Text>ann</Text></Paragraph>"
                          "<Paragraph Type=\"Parenthetical\"><Text>loud</Text></Paragraph>"
                          "<Paragraph Type=\"Scene Heading\"><Text>INT. HALL - DAY</Text></Paragraph>"
                          "<Paragraph Type=\"Dialogue\"><Text>Again.</Text></Paragraph>"
                          "</Content></FinalDraft>"));
    for (const auto &[path, bytes] : scripts) {
        SCOPED_TRACE(path.toStdString());
        TestDocument asItGoes;
        const ImportResult<ImportedScript> script =
            readScript(bytes, importFormatFor(path), importVocabulary(asItGoes.context()));
        if (!script)
            continue; // a malformed file, refused before any tree is built
        expectBuiltAsInTwoSteps(asItGoes, QStringLiteral("Screenplay"), script.value());
    }
}
