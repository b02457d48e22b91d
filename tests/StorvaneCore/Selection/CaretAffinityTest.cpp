#include "SelectionFixture.h"

#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/Proxy.h"
#include "Model/Page.h"

namespace {

// Words of four characters and a blank: twelve of them fill a 432-point line of Courier.
QString words(int count, QChar letter)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("%1%2").arg(letter).arg(i, 3, 10, QLatin1Char('0'));
    return list.join(QLatin1Char(' '));
}

constexpr double characterWidth = 7.2;
constexpr double lineHeight = 12;

// Where the caret of a place is expected: in which text piece of the item, on which of its lines, after
// how many characters of that line.
struct AffinityCase
{
    const char *name;
    qsizetype offset;
    bool leftAffinity;
    int piece;
    int line;
    int column;
};

class CaretAffinityTest : public SelectionFixture
{
protected:
    std::vector<CanvasPointer> pieces(const BaseItem &item) const
    {
        std::vector<CanvasPointer> found;
        for (const CanvasPointer &canvas : canvases.canvasFor(item)) {
            if (canvas->isText() && canvas->has(CanvasAttribute::selectable))
                found.push_back(canvas);
        }
        return found;
    }

    void expectPlaces(BaseItem &item, const std::vector<AffinityCase> &rows)
    {
        const std::vector<CanvasPointer> textPieces = pieces(item);
        for (const AffinityCase &row : rows) {
            SCOPED_TRACE(row.name);
            ASSERT_LT(std::size_t(row.piece), textPieces.size());
            const Canvas &piece = *textPieces[std::size_t(row.piece)];
            const std::optional<PageRect> caret = selection.caretRect(item, row.offset, row.leftAffinity);
            ASSERT_TRUE(caret.has_value());
            EXPECT_EQ(caret->page, piece.page());
            const QRectF &rect = piece.pageRect().canonical;
            // Courier advances 7.2 points a character, less the layout's rounding to 1/64 point.
            EXPECT_NEAR(caret->canonical.left(), rect.left() + row.column * characterWidth, 0.2 + row.column * 0.015);
            EXPECT_NEAR(caret->canonical.top(), rect.top() + row.line * lineHeight + 1, 0.01);
            EXPECT_EQ(caret->canonical.size(), QSizeF(1, lineHeight));
        }
    }

    // Every caret place of the item has a rectangle under both affinities, and the two differ only at
    // the given breaks.
    void expectEveryPlaceShown(BaseItem &item, const std::vector<qsizetype> &breaks)
    {
        const qsizetype last = item.availableCaretPlaces() - 1;
        for (qsizetype offset = 0; offset <= last; ++offset) {
            SCOPED_TRACE(offset);
            const std::optional<PageRect> leaning = selection.caretRect(item, offset, true);
            const std::optional<PageRect> starting = selection.caretRect(item, offset, false);
            ASSERT_TRUE(leaning.has_value());
            ASSERT_TRUE(starting.has_value());
            const bool atBreak = std::find(breaks.begin(), breaks.end(), offset) != breaks.end();
            EXPECT_EQ(leaning->canonical == starting->canonical && leaning->page == starting->page, !atBreak);
        }
    }
};

// A paragraph of six lines cut after its fourth at the bottom of page 1, and a paragraph of three lines
// on page 2: with left affinity a wrap or the cut belongs to the line it starts, without it to the line
// it ends; the text's first and last places stand on their only line under both.
TEST_F(CaretAffinityTest, EveryPlaceOfASplitAndAWrappedParagraphHasTheRuleRectangle)
{
    add(nullptr, ItemType::general, linesOfText(50));
    BaseItem *split = add(nullptr, ItemType::general, words(72, u's'));
    BaseItem *wrapped = add(nullptr, ItemType::general, words(30, u'w'));
    layout();
    ASSERT_EQ(pieces(*split).size(), 2u);
    ASSERT_EQ(pieces(*wrapped).size(), 1u);
    ASSERT_EQ(pieces(*split)[1]->textSlice().range.location, 240) << "four lines of sixty on page 1";
    selection.set(*split, 0, *split, 0);

    expectPlaces(*split, {
                             {"text start with left affinity", 0, true, 0, 0, 0},
                             {"text start without", 0, false, 0, 0, 0},
                             {"inside the first line", 7, true, 0, 0, 7},
                             {"inside the first line without", 7, false, 0, 0, 7},
                             {"wrap with left affinity: the line it starts", 60, true, 0, 1, 0},
                             {"wrap without: the line it ends", 60, false, 0, 0, 60},
                             {"before the cut", 239, true, 0, 3, 59},
                             {"cut with left affinity: the start of page 2", 240, true, 1, 0, 0},
                             {"cut without: the end of page 1", 240, false, 0, 3, 60},
                             {"after the cut", 241, true, 1, 0, 1},
                             {"wrap on page 2 with left affinity", 300, true, 1, 1, 0},
                             {"wrap on page 2 without", 300, false, 1, 0, 60},
                             {"text end without", 359, false, 1, 1, 59},
                             {"text end with left affinity", 359, true, 1, 1, 59},
                         });
    expectEveryPlaceShown(*split, {60, 120, 180, 240, 300});

    expectPlaces(*wrapped, {
                               {"start", 0, true, 0, 0, 0},
                               {"start without", 0, false, 0, 0, 0},
                               {"first wrap with left affinity", 60, true, 0, 1, 0},
                               {"first wrap without", 60, false, 0, 0, 60},
                               {"second wrap with left affinity", 120, true, 0, 2, 0},
                               {"second wrap without", 120, false, 0, 1, 60},
                               {"end", 149, true, 0, 2, 29},
                               {"end without", 149, false, 0, 2, 29},
                           });
    expectEveryPlaceShown(*wrapped, {60, 120});

    // The proxy gives no left affinity where a piece starts (the text's start and the cut) and left
    // affinity elsewhere; without left affinity the layout shows the cut at the end of the last line on
    // page 1.
    const Proxy &proxy = *proxies.proxyFor(*split);
    EXPECT_FALSE(proxy.affinityFor(240));
    EXPECT_TRUE(proxy.affinityFor(60));
    EXPECT_FALSE(proxy.affinityFor(0)) << "the start of the first piece";
    EXPECT_TRUE(proxy.affinityFor(359));
    const std::optional<PageRect> atCut = selection.caretRect(*split, 240, proxy.affinityFor(240));
    ASSERT_TRUE(atCut.has_value());
    EXPECT_EQ(atCut->page, pieces(*split)[0]->page());
    EXPECT_EQ(atCut->canonical, selection.caretRect(*split, 240, false)->canonical);
}

} // namespace
