#include "Import/FountainReader.h"

#include <gtest/gtest.h>

namespace {

std::string texts(const ImportedScript &script)
{
    std::string out;
    for (const ImportedParagraph &paragraph : script.paragraphs)
        out += (out.empty() ? "" : "|") + paragraph.text.toStdString();
    return out;
}

// Regression: title lines lost their emphasis markers twice, so an escaped "\*" came back as a marker.
TEST(FountainEscapes, titleLinesKeepEscapedStars)
{
    EXPECT_EQ(texts(readFountain(QStringLiteral("Title: THE \\*TITLE\\*\nCredit: *by*\n\nAction."), {})),
              "THE *TITLE*|by|Action.");
}

TEST(FountainEscapes, anEscapedBracketOpensNoNote)
{
    EXPECT_EQ(texts(readFountain(QStringLiteral("[\\[x]] and [[a note]]\n\nb \\\\[[c]]"), {})), "[[x]] and|b \\");
}

} // namespace
