/*
 * Checks the texts a rename question builds from two location names and a scene count, including
 * names that themselves look like Qt place markers.
 */
#include "Editor/LocationRenamePrompt.h"

#include <gtest/gtest.h>

TEST(LocationRenameQuestion, FillsTheNamesAndTheCountIntoItsTexts)
{
    LocationRenameQuestion question;
    question.fullName = QStringLiteral("HOUSE - KITCHEN");
    question.newName = QStringLiteral("PANTRY %1");
    question.ocurrences = 3;
    EXPECT_EQ(question.messageText(), QStringLiteral("Rename the location?"));
    // The texts are filled in one pass: a name holding a marker is shown as it stands.
    EXPECT_EQ(question.informativeText(),
              QStringLiteral("Scenes using HOUSE - KITCHEN: 3. Rename the location to PANTRY %1 in all of them, or "
                             "create PANTRY %1 as a new location for this scene only?"));
    EXPECT_EQ(question.renameText(), QStringLiteral("Rename Everywhere"));
    EXPECT_EQ(question.createNewText(), QStringLiteral("Create PANTRY %1"));
    // Both names now hold markers that chained arg() calls would replace with a later value. The
    // count set above stays 3, so a 3 turning up inside a name would show such a second pass.
    question.fullName = QStringLiteral("%2 %3 HALL");
    question.newName = QStringLiteral("%3");
    EXPECT_EQ(question.informativeText(),
              QStringLiteral("Scenes using %2 %3 HALL: 3. Rename the location to %3 in all of them, or "
                             "create %3 as a new location for this scene only?"));
}
