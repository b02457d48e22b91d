#include "Panes/CreativeCorner/IdeaCollection/IdeaBoardGeometry.h"

#include "Model/Card.h"

#include <algorithm>

namespace IdeaBoardZoom {

double clamped(double zoom)
{
    return std::clamp(zoom, minimum, maximum);
}

double zoomForSlider(double sliderValue)
{
    // The slider's value is read in single precision, as its control delivers it.
    const float q = float(sliderValue) / 50.0f;
    const double zoom = q < 1 ? double(q) * 0.8 + 0.2 : double(q);
    return std::min(zoom, maximum);
}

double sliderForZoom(double zoom)
{
    return zoom < 1 ? 50 * (zoom - 0.2) / 0.8 : 50 * zoom;
}

double afterGesture(double zoom, double delta)
{
    const double factor = delta < 0 ? 100 / (100 - delta / 5) : (100 + delta / 5) / 100;
    return clamped(zoom * factor);
}

} // namespace IdeaBoardZoom

QPointF IdeaCardCascade::next(const QPointF &viewport)
{
    if (!lastViewPort || *lastViewPort != viewport) {
        addX = 20;
        addY = 20;
    }
    lastViewPort = viewport;
    addX += 20;
    addY += 20;
    if (addC % 5 == 0) {
        addY -= 95;
        addX += 5;
    }
    ++addC;
    return {addX, addY};
}

QSizeF ideaImageCardSize(const QSizeF &imageSize)
{
    double width = imageSize.width();
    double height = imageSize.height();
    if (height > 400) {
        width = width * 400 / height;
        height = 400;
    }
    if (width > 400) {
        height = height * 400 / width;
        width = 400;
    }
    return {width, height};
}

void ideaBoardRestack(const std::vector<Card *> &boardCards, const std::vector<Card *> &selected, double delta)
{
    std::vector<Card *> order = boardCards;
    for (Card *card : order)
        if (std::find(selected.begin(), selected.end(), card) != selected.end())
            card->setZPosition(card->zPosition() + delta);
    std::stable_sort(order.begin(), order.end(),
                     [](const Card *a, const Card *b) { return a->zPosition() < b->zPosition(); });
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i]->zPosition() != double(10 * i))
            order[i]->setZPosition(double(10 * i));
}
