#include "EngineFixture.h"

#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include <gtest/gtest.h>

// The page breaks of small documents as one text each: per page its number, its label, its first and
// last text piece ("+": a piece that continues its item, "~": one that its item continues after) and its
// markers (MORE, CONT'D and the scenes' continuation headers). A change of the page cutting shows here
// as a changed line.

namespace {

QString dumpOfGenerated(const QString &templateName, int pages, quint32 seed)
{
    EngineFixture fixture(templateName);
    ScriptOptions options;
    options.seed = seed;
    options.pages = pages;
    generateScript(fixture.document.context(), fixture.document.revision(), fixture.document.root(), options);
    fixture.document.root()->assignDefaultMarginsRec();
    fixture.layout();
    return pageBreakDump(fixture);
}

} // namespace

TEST(PageBreakDumpTest, AGeneratedScreenplay)
{
    EXPECT_EQ(dumpOfGenerated(QStringLiteral("Screenplay"), 6, 3).toStdString(), std::string(R"dump(1 [] T "THE LONG WAY HOME" .. T "Mary-Ann Smith"
2 [1] H "INT. PARKING GARAGE - DA" .. D "never phone a across the"
3 [2] G "Quiet door quiet quiet r" .. G "DISSOLVE TO:" | CONTINUED: INT. PARKING GARAGE - DAWN
4 [3] H "INT. FOREST ROAD - LATER" .. D "rings slowly rain slowly"
5 [4] P "MAREK WHITFIELD" .. D "in quiet." | CONTINUED: INT. FOREST ROAD - LATER
6 [5] P "KOFI NOVAK" .. G "a table again again." | CONTINUED: INT. PARKING GARAGE - DAY
7 [6] P "JOHN OKAFOR (CONT'D)" .. D "door turns slowly the ta" | CONTINUED: INT. PARKING GARAGE - DAY)dump"));
}

TEST(PageBreakDumpTest, AGeneratedScreenplayWithActs)
{
    EXPECT_EQ(dumpOfGenerated(QStringLiteral("Screenplay with Acts"), 6, 3).toStdString(), std::string(R"dump(1 [] T "THE LONG WAY HOME" .. T "Mary-Ann Smith"
2 [1] AI "ACT 1" .. G "letter of turns in light"
3 [2] P "RUTH LINDQVIST (CONT'D)" .. D "door he never again." | CONTINUED: INT. PARKING GARAGE - DAWN
4 [3] G "DISSOLVE TO:" .. G "light." | CONTINUED: INT. PARKING GARAGE - DAWN
5 [4] P "SAMUEL BRANDT (CONT'D)" .. D "light door." | CONTINUED: INT. FOREST ROAD - LATER
6 [5] P "JOHN OKAFOR (V.O.)" .. G~ "Quiet of letter and rain" | CONTINUED: INT. PARKING GARAGE - DAY
7 [6] G+ "the a turns dark he wind" .. D "door turns slowly the ta" | CONTINUED: INT. PARKING GARAGE - DAY)dump"));
}

TEST(PageBreakDumpTest, AGeneratedNovel)
{
    EXPECT_EQ(dumpOfGenerated(QStringLiteral("Novel"), 6, 3).toStdString(), std::string(R"dump(1 [] T "THE LONG WAY HOME" .. T "Mary-Ann Smith"
2 [1] AI "Chapter 1" .. G~ "again he across dark pho"
3 [2] G+ "across of light again an" .. G~ "Of again door a door of "
4 [3] G+ "somewhere in waits he qu" .. G~ "In in slowly slowly quie"
5 [4] G+ "a in never somewhere acr" .. G~ "quiet door and window ne"
6 [5] G+ "turns slowly again slowl" .. G~ "somewhere rings table ag"
7 [6] G+ "the the light light phon" .. G~ "rings quiet table in wai"
8 [7] G+ "of across of light somew" .. G~ "and in waits rain dark s"
9 [8] G+ "waits rings quiet letter" .. G "window letter dark.")dump"));
}

// A heading, 44 lines of action, a dual dialogue whose columns stand side by side at the foot of the
// first page, and a speech of 60 lines that MORE and CONT'D split after 51; the scene's later pages carry
// its continuation header.
TEST(PageBreakDumpTest, ADualDialogueAndASplitSpeech)
{
    EngineFixture fixture;
    BaseItem *scene = fixture.add(nullptr, ItemType::scene);
    fixture.add(scene, ItemType::intExt, QStringLiteral("KITCHEN - NIGHT"));
    fixture.add(scene, ItemType::general, linesOfText(44, QStringLiteral("action")));
    BaseItem *dual = fixture.add(scene, ItemType::dualStatement);
    fixture.speech(dual, QStringLiteral("ANN"), linesOfText(6, QStringLiteral("ann says")));
    fixture.speech(dual, QStringLiteral("BOB"), linesOfText(3, QStringLiteral("bob says")), QStringLiteral("(quietly)dump"));
    fixture.speech(scene, QStringLiteral("ANN"), linesOfText(60, QStringLiteral("ann again")));
    fixture.layout();
    EXPECT_EQ(pageBreakDump(fixture).toStdString(), std::string(R"dump(1 [1] H "INT. KITCHEN - NIGHT" .. D "bob says 3"
2 [2] P "ANN" .. D~ "ann again 51" | (MORE) CONTINUED: INT. KITCHEN - NIGHT
3 [3] D+ "ann again 52" .. D "ann again 60" | (CONT'D) CONTINUED: INT. KITCHEN - NIGHT)dump"));
}
