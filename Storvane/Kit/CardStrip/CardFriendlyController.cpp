/*
 * Builds a horizontal strip of card layers and turns double clicks on it into jumps. A refresh
 * takes the list from the virtual cards(), has the layer maker produce a layer for each card it
 * can show, and places them from left to right. A second pass centres them vertically once the
 * tallest is known. The double click handler reads the same layers back from the host view, so it
 * hits what the last refresh built.
 */
#include "Kit/CardStrip/CardFriendlyController.h"

#include "Kit/CardStrip/CardStripLayers.h"
#include "Kit/CardStrip/CharactersCardView.h"
#include "Kit/Panes/Jumps.h"

#include "Model/Card.h"

#include <QLabel>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

namespace {

// The scroll area around the host view.
QScrollArea *enclosingScrollArea(QWidget *view)
{
    for (QWidget *ancestor = view ? view->parentWidget() : nullptr; ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(ancestor))
            return area;
    }
    return nullptr;
}

void setShown(QWidget *widget, bool shown)
{
    if (widget)
        widget->setVisible(shown);
}

} // namespace

CardFriendlyController::CardFriendlyController(QWidget *parent)
    : AutogrowFriendlyNSViewController(parent)
    , jumpToCard([](Card *card) {
        if (JumpingDocument *document = Jumps::currentDocument())
            Jumps::toCard(*document, card);
    })
{
}

CardFriendlyController::~CardFriendlyController() = default;

QList<Card *> CardFriendlyController::cards() const
{
    return {};
}

void CardFriendlyController::refreshCards()
{
    if (!layers)
        return;
    // Checked before the old layers are removed: without a target image the present strip stays as
    // it is.
    const std::optional<QImage> target = layers->targetImage();
    if (!target)
        return;
    CharactersCardView &host = *cardsView;
    host.removeAllSublayers();
    QScrollArea *scrollArea = enclosingScrollArea(&host);

    const QList<Card *> linked = cards();
    if (linked.isEmpty()) {
        setShown(scrollArea, false);
        setShown(cardsTitle, false);
        return;
    }
    setShown(scrollArea, true);
    setShown(cardsTitle, true);

    qreal x = margin;
    qreal band = 0;
    for (Card *card : linked) {
        // An unknown raw value gives an empty optional, which equals neither kind, so that card is
        // skipped.
        const std::optional<CardKind> kind = cardKindFromRawValue(card->kind());
        if (kind != CardKind::vanilla && kind != CardKind::image)
            continue;
        std::unique_ptr<CardStripLayer> made =
            kind == CardKind::image
                ? layers->imageCardLayer(*card, contentsScale, card->size(), packageManager, *target)
                : layers->textCardLayer(*card, contentsScale, card->size(), *target, textCardWidth);
        CardStripLayer &layer = host.addSublayer(std::move(made));
        layer.contentsScale = contentsScale;

        const QSizeF natural = layer.naturalSize();
        // Layers are shrunk to fit the box, never enlarged: 460 by 300 gives min(0.5, 0.77) = 0.5,
        // so 230 by 150.
        qreal factor = 1;
        if (natural.width() > cardBox || natural.height() > cardBox)
            factor = std::min(cardBox / natural.width(), cardBox / natural.height());
        layer.scale = factor;
        layer.zoom(factor);

        const QSizeF scaled = layer.size();
        // The position is the layer's centre, hence the half width. The y set here is provisional
        // until the band is final.
        layer.position = QPointF(x + scaled.width() / 2, margin);
        band = std::max(band, scaled.height() + 2 * margin);
        x += scaled.width() + margin;
    }
    // The host has no constraint tying it to the scroll area: it takes the strip's height itself.
    host.resize(int(std::ceil(x)), int(std::ceil(band + 2 * margin)));
    for (const auto &layer : host.sublayers()) {
        // This comes to margin + band / 2 for every layer. With a tallest layer of 230 the band is
        // 270, and a layer 150 high gets 75 + 20 + 60 = 155, half the host's height of 310.
        const qreal height = layer->size().height();
        layer->position.setY(height / 2 + margin + (band - height) / 2);
    }
    if (scrollArea)
        scrollArea->setFixedHeight(int(std::ceil(band + 2 * margin)));
    host.update();
}

void CardFriendlyController::dou(QPointF point)
{
    // The jump may rebuild the strip; the hit layers are collected first.
    std::vector<Card *> hits;
    // A flag rather than a list entry: several hit layers without a card cause a single jump,
    // after those with cards.
    bool hitLayerWithoutCard = false;
    for (const auto &layer : cardsView->sublayers()) {
        if (!layer->frame().contains(point) || !layer->isTextCard())
            continue;
        if (layer->card())
            hits.push_back(layer->card());
        else
            hitLayerWithoutCard = true;
    }
    for (Card *card : hits)
        jumpToCard(card);
    if (hitLayerWithoutCard)
        jumpToCard(nullptr);
}
