/*
 * Turns small scripts into RTF bytes, reads them back and checks the text, the character styles
 * and the division into paragraphs. The fixture builds three scenes from tree notation, turns on
 * the cast line for two of them and puts styled runs into one paragraph. The separate test at the
 * end deals with line breaks inside a paragraph, and also looks at the raw RTF, where a line and a
 * paragraph end differently.
 */
#include "ExportTestSupport.h"

#include "Import/TextWriters.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"
#include "Text/AttributedString.h"
#include "Text/Rtf.h"

#include <gtest/gtest.h>

using namespace ExportTestSupport;

namespace {

// A general paragraph of three runs: "Bold " bold, "Italic " italic, "Under" underlined.
AttributedString styledRuns()
{
    // Each font starts as a copy of the one before, so the family is set once and a flag that was
    // switched on has to be cleared again in the next copy.
    Font bold;
    bold.family = QStringLiteral("Courier New");
    bold.bold = true;
    Font italic = bold;
    italic.bold = false;
    italic.italic = true;
    Font plain = italic;
    plain.italic = false;
    TextAttributes boldRun;
    boldRun.font = bold;
    TextAttributes italicRun;
    italicRun.font = italic;
    TextAttributes underRun;
    underRun.font = plain;
    // Underlining belongs to the text attributes and not to the font, so this run has a font that
    // is neither bold nor italic.
    underRun.underlineStyle = UnderlineStyle::Single;
    return AttributedString(QStringLiteral("Bold "), boldRun) + AttributedString(QStringLiteral("Italic "), italicRun)
           + AttributedString(QStringLiteral("Under"), underRun);
}

class RtfExport : public testing::Test
{
protected:
    void SetUp() override
    {
        TreeNotation::build(m_document, m_document.root(),
                            QStringLiteral("S(H:ONE St(P:ANN D:Hi.) St(P:BEN D:Ho.) G:styled) "
                                           "S(H:TWO G:nobody) S(H:THREE St(P:CLEO D:Hm.))"));
        // Of the two scenes with the cast line turned on, only the first has cues, so "(ANN, BEN)"
        // is expected there and nothing under "INT. TWO". The third scene has a cue but the line
        // is left off.
        BaseItem *first = m_document.root()->firstChild();
        static_cast<Scene *>(first)->setShowCastList(true);
        static_cast<Scene *>(first->next())->setShowCastList(true); // no cast: no line
        // "styled" is only a placeholder from the notation, which has no runs; its text is
        // replaced here by the three styled ones.
        first->lastChild()->replace(std::nullopt, styledRuns(), std::nullopt, std::nullopt);
    }

    TestDocument m_document;
};

TEST_F(RtfExport, readsBackWithTextStylesAndCastLine)
{
    const QByteArray rtf = Rtf::write(rtfText(TestExportSource(m_document.root())));
    const Result<AttributedString, Failure> read = Rtf::read(rtf);
    // The value may be read only after a successful result, so a failed read has to end the test
    // at this point.
    ASSERT_TRUE(read.ok()) << read.error().message().toStdString();
    const AttributedString &text = read.value();
    EXPECT_EQ(text.string().toStdString(),
              "INT. ONE\n(ANN, BEN)\nANN\nHi.\nBEN\nHo.\nBold Italic Under\n"
              "INT. TWO\nnobody\nINT. THREE\nCLEO\nHm.\n");

    // Looks at the first place where the word occurs, so a word passed here must not appear
    // earlier in the text. Where no font is set it returns a default one.
    const auto fontAt = [&text](const char *word) {
        return text.attributesAt(text.string().indexOf(QString::fromUtf8(word))).font.value_or(Font());
    };
    EXPECT_TRUE(fontAt("Bold").bold);
    EXPECT_FALSE(fontAt("Bold").italic);
    EXPECT_TRUE(fontAt("Italic").italic);
    EXPECT_FALSE(fontAt("Italic").bold);
    const TextAttributes under = text.attributesAt(text.string().indexOf(QStringLiteral("Under")));
    EXPECT_EQ(under.underlineStyle, UnderlineStyle::Single);
    // A run without underlining must come back with no underline value at all, which shows that
    // the style of the next run has not spread backwards.
    EXPECT_FALSE(text.attributesAt(text.string().indexOf(QStringLiteral("Italic"))).underlineStyle.has_value());
    // The cast line in the heading's style.
    EXPECT_EQ(fontAt("(ANN").family.toStdString(), fontAt("INT. ONE").family.toStdString());
    EXPECT_EQ(fontAt("(ANN").pointSize, fontAt("INT. ONE").pointSize);
}

// The lines of one item are one paragraph of the RTF file: parted by \line, the item ended by \par.
TEST(RtfExportLines, lineBreaksInsideAnItemAreLinesOfOneParagraph)
{
    TestDocument document;
    TreeNotation::build(document, document.root(), QStringLiteral("S(H:ONE G:x St(P:ANN D:y))"));
    BaseItem *scene = document.root()->firstChild();
    const struct {
        BaseItem *item;
        // The action is the second child of the scene, and the dialogue is the last child of the
        // speech that ends it. The second text mixes "\r\n" with "\n" and holds an empty line.
        QString text;
    } lines[] = {{scene->firstChild()->next(), QStringLiteral("Two lines\nof action.")},
                 {scene->lastChild()->lastChild(), QStringLiteral("La la,\r\nla la,\n\nla.")}};
    for (const auto &[item, text] : lines)
        item->replace(std::nullopt, AttributedString(text), std::nullopt, std::nullopt);

    const QByteArray rtf = Rtf::write(rtfText(TestExportSource(document.root())));
    // Four items give four paragraph ends: heading, action, cue and dialogue. The line breaks
    // inside the items must add none.
    EXPECT_EQ(rtf.count("\\par\n"), 4) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("Two lines\\line of action.")) << rtf.toStdString();
    const Result<AttributedString, Failure> read = Rtf::read(rtf);
    ASSERT_TRUE(read.ok()) << read.error().message().toStdString();
    // A line break inside a paragraph comes back as U+2028, which keeps it apart from the newline
    // that ends a paragraph. "\r\n" counts as one break, and the empty line gives two in a row.
    const QChar line = QChar::LineSeparator;
    EXPECT_EQ(read.value().string().toStdString(),
              (QStringLiteral("INT. ONE\nTwo lines") + line + QStringLiteral("of action.\nANN\nLa la,") + line
               + QStringLiteral("la la,") + line + line + QStringLiteral("la.\n"))
                  .toStdString());
}

} // namespace
