#include "EngineFixture.h"

#include "Layout/Canvas.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Revision.h"

#include <gtest/gtest.h>

// The foot of a page that breaks a speech, in the "Screenplay" template (55 lines of 12 points from 72
// to 732): whatever ends the page, the MORE marker stands below the speech's last line on it and covers
// nothing.

namespace {

struct SpeechShape
{
    const char *name;
    QStringList items; // a text in round brackets is a parenthetical, any other dialogue
};

std::string describe(const Canvas &canvas)
{
    const QRectF rect = canvas.pageRect().canonical;
    const TextSlice &slice = canvas.textSlice();
    const QString text = slice.text.string().mid(slice.range.location, std::min<qsizetype>(slice.range.length, 20));
    return QStringLiteral("\"%1\" %2..%3")
        .arg(text)
        .arg(rect.top())
        .arg(rect.bottom())
        .toStdString();
}

} // namespace

TEST(PageFootTest, MoreStandsUnderTheSpeechAndCoversNothingWhereverThePageBreaks)
{
    const SpeechShape shapes[] = {
        {"one long dialogue", {linesOfText(20, QStringLiteral("ann"))}},
        {"two dialogue items", {linesOfText(6, QStringLiteral("ann")), linesOfText(4, QStringLiteral("more"))}},
        {"a parenthetical between dialogue",
         {linesOfText(6, QStringLiteral("ann")), QStringLiteral("(beat)"), linesOfText(4, QStringLiteral("more"))}},
        {"short items",
         {QStringLiteral("Yes."), QStringLiteral("(beat)"), QStringLiteral("No."), QStringLiteral("(louder)"),
          linesOfText(3, QStringLiteral("more"))}},
    };
    int mores = 0;
    for (const SpeechShape &shape : shapes) {
        // Every height of action above the speech that leaves the page between one and nineteen lines.
        for (int actionLines = 36; actionLines <= 54; ++actionLines) {
            SCOPED_TRACE(testing::Message() << shape.name << ", " << actionLines << " lines of action");
            EngineFixture fixture;
            fixture.add(nullptr, ItemType::general, linesOfText(actionLines, QStringLiteral("action")));
            fixture.speech(nullptr, QStringLiteral("Ann"), shape.items);
            fixture.layout();
            const QString more = fixture.document.revision()->more();
            for (Page *page : fixture.chain()) {
                // The text on the page; the frames of containers hold their children's canvases.
                std::vector<CanvasPointer> canvases;
                for (const CanvasPointer &canvas : fixture.canvases.canvasesForPage(*page)) {
                    if (canvas->isText())
                        canvases.push_back(canvas);
                }
                double textBottom = 0;
                for (const CanvasPointer &canvas : canvases) {
                    if (canvas->isEditable())
                        textBottom = std::max(textBottom, canvas->pageRect().canonical.bottom());
                }
                for (std::size_t a = 0; a < canvases.size(); ++a) {
                    const QRectF rect = canvases[a]->pageRect().canonical;
                    for (std::size_t b = a + 1; b < canvases.size(); ++b) {
                        EXPECT_FALSE(rect.intersects(canvases[b]->pageRect().canonical))
                            << describe(*canvases[a]) << " meets " << describe(*canvases[b]) << " on page "
                            << page->managedNumber() + 1;
                    }
                    if (canvases[a]->isEditable() || canvases[a]->textSlice().text.string() != more)
                        continue;
                    ++mores;
                    EXPECT_GE(rect.top(), textBottom) << "MORE stands under the text of its page";
                    EXPECT_GE(rect.top(), page->contentBottom() - rect.height()) << "MORE stands at the page's foot";
                    EXPECT_LE(rect.bottom(), page->contentBottom() + rect.height()) << "MORE ends near the foot";
                }
            }
        }
    }
    EXPECT_GT(mores, 20) << "most of these speeches break with MORE";
}
