#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

class Card;
class IdeaCollection;
enum class CardKind : qint64;
struct NewCard;

// The numbers of the idea board's controller that need no widget: the zoom law between the slider and
// the board, where new cards appear, how large a picture card starts and the stacking order.
namespace IdeaBoardZoom {

inline constexpr double minimum = 0.2;
inline constexpr double maximum = 2;

double clamped(double zoom);
// The slider runs from 0 to 100; its middle is zoom 1, the lower half spreads 0.2 to 1, the upper 1 to 2.
double zoomForSlider(double sliderValue);
double sliderForZoom(double zoom);
// A pinch or Ctrl-wheel step `delta` (positive: in) applied to the zoom, clamped.
double afterGesture(double zoom, double delta);

} // namespace IdeaBoardZoom

// The size of a new text or title card, however it is made: from the toolbar, as a child of a card or
// from dropped text.
inline constexpr QSizeF ideaNewCardSize(200, 160);

// The settings of a new card of `kind` centred on `centre` on the board `collection`, of `size`, at the
// stacking value `zPosition` and with its title shown; what it holds is the caller's to add.
NewCard ideaPlacedCard(CardKind kind, const QPointF &centre, const QSizeF &size, IdeaCollection *collection,
                       double zPosition);

// The diagonal on which new cards appear, relative to the viewport: each card 20 right and 20 up from
// the last, every fifth step jumping back down so that the cards stay near the middle. A moved viewport
// starts the diagonal again; the step count never resets, so the jumps follow every card placed.
class IdeaCardCascade
{
public:
    // The next offset from the viewport's origin, for the viewport given.
    QPointF next(const QPointF &viewport);

    double addX = 0;
    double addY = 0;
    int addC = 0;
    std::optional<QPointF> lastViewPort;
};

// The size of a new picture card: the picture's own size, scaled down (never up) so that neither side
// passes 400, keeping its ratio.
QSizeF ideaImageCardSize(const QSizeF &imageSize);

// Moves the selected cards of the board by `delta` in the stacking order (negative: behind all others,
// positive: in front), then numbers every card of the board 0, 10, 20, … in its new order; cards with
// equal places keep their board order.
void ideaBoardRestack(const std::vector<Card *> &boardCards, const std::vector<Card *> &selected, double delta);

// Where a new card of `size` appears: the centre nearest `preferred` (the middle of what the writer sees)
// at which the card, kept `gap` away from each of `occupied` (the other cards' rectangles in board
// units), covers none of them; a place whose card, with the gap, lies within `visible` (what the board
// shows, when not empty) comes before any other. The places tried are the preferred point and those
// flush beside the cards nearest to it; when none of those is free the card goes right of every card.
QPointF ideaFreeCardCentre(const QPointF &preferred, const QSizeF &size, const std::vector<QRectF> &occupied,
                           const QRectF &visible = QRectF(), double gap = 20);
