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
2 [1] H "INT. PARKING GARAGE - DA" .. D "turns turns."
3 [2] P "RUTH LINDQVIST" .. G "he slowly in quiet of th" | CONTINUED: INT. PARKING GARAGE - DAWN
4 [3] P "OONA SMITH (CONT'D)" .. D "again waits door a a of " | CONTINUED: INT. PARKING GARAGE - DAWN
5 [4] P "MARY-ANN SMITH" .. D "again he window." | CONTINUED: INT. KITCHEN - DAY
6 [5] G "A letter he somewhere wa" .. D "quiet of letter and rain" | CONTINUED: INT. KITCHEN - DAY
7 [6] P "LENA REYES" .. D "dark phone she turns." | CONTINUED: INT. KITCHEN - CONTINUOUS
8 [7] P "MAREK WHITFIELD" .. D "waits in." | CONTINUED: INT. KITCHEN - CONTINUOUS)dump"));
}

TEST(PageBreakDumpTest, AGeneratedScreenplayWithActs)
{
    EXPECT_EQ(dumpOfGenerated(QStringLiteral("Screenplay with Acts"), 6, 3).toStdString(), std::string(R"dump(1 [] T "THE LONG WAY HOME" .. T "Mary-Ann Smith"
2 [1] AI "ACT 1" .. G "she again letter."
3 [2] P "OONA SMITH (CONT'D)" .. G "he slowly in quiet of th" | CONTINUED: INT. PARKING GARAGE - DAWN
4 [3] P "OONA SMITH (CONT'D)" .. D "again waits door a a of " | CONTINUED: INT. PARKING GARAGE - DAWN
5 [4] P "MARY-ANN SMITH" .. D "again he window." | CONTINUED: INT. KITCHEN - DAY
6 [5] G "A letter he somewhere wa" .. D "quiet of letter and rain" | CONTINUED: INT. KITCHEN - DAY
7 [6] P "LENA REYES" .. D "dark phone she turns." | CONTINUED: INT. KITCHEN - CONTINUOUS
8 [7] P "MAREK WHITFIELD" .. D "waits in." | CONTINUED: INT. KITCHEN - CONTINUOUS)dump"));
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
// first page, and a speech of 60 lines that MORE and "ANN (CONT'D)" split after 51; the scene's later
// pages carry its continuation header.
TEST(PageBreakDumpTest, ADualDialogueAndASplitSpeech)
{
    EngineFixture fixture;
    BaseItem *scene = fixture.add(nullptr, ItemType::scene);
    fixture.add(scene, ItemType::intExt, QStringLiteral("KITCHEN - NIGHT"));
    fixture.add(scene, ItemType::general, linesOfText(44, QStringLiteral("action")));
    BaseItem *dual = fixture.add(scene, ItemType::dualStatement);
    fixture.speech(dual, QStringLiteral("ANN"), linesOfText(6, QStringLiteral("ann says")));
    fixture.speech(dual, QStringLiteral("BOB"), linesOfText(3, QStringLiteral("bob says")), QStringLiteral("(quietly)"));
    fixture.speech(scene, QStringLiteral("ANN"), linesOfText(60, QStringLiteral("ann again")));
    fixture.layout();
    EXPECT_EQ(pageBreakDump(fixture).toStdString(), std::string(R"dump(1 [1] H "INT. KITCHEN - NIGHT" .. D "bob says 3"
2 [2] P "ANN" .. D~ "ann again 51" | (MORE) CONTINUED: INT. KITCHEN - NIGHT
3 [3] D+ "ann again 52" .. D "ann again 60" | ANN (CONT'D) CONTINUED: INT. KITCHEN - NIGHT)dump"));
}
