/*
 * Gives the card tests a host with a settable zoom and offset, a sink that records snap lines, and
 * short ways to make cards, text and a disc. A test fills in CardValues, passes it with a
 * PaneWorld to makeCard, and builds a card layer from the card it gets back.
 */
#pragma once

#include "Components/IdeaCards/Misc/IdeaViewProtocol.h"
#include "Components/IdeaCards/Misc/SnapLineSink.h"

#include "Model/Card.h"
#include "Model/ContextFactories.h"
#include "Text/AttributedString.h"
#include "Text/Font.h"

#include "Storvane/Kit/Panes/PaneTestSupport.h"

#include <QImage>
#include <QPainter>

#include <vector>

namespace IdeaCardsTesting {

// A host for card layers in the tests: a board's conversions (offset + internal × zoom) with both set
// by the test.
class FakeIdeaHost final : public IdeaViewProtocol
{
public:
    qreal zoom = 1;
    // In pixels and not scaled by the zoom: at zoom 2 and offset (100, -50), internal (10, 20)
    // becomes (120, -10).
    QPointF offset;

    qreal infiniteViewZoom() const override { return zoom; }
    void setInfiniteViewZoom(qreal value) override { zoom = value; }
    QPointF internalValToPx(qreal x, qreal y) const override { return offset + QPointF(x, y) * zoom; }
    // The inverse of internalValToPx. It divides by the zoom, so a test must not set that to zero.
    qreal pxToInternalXVal(qreal px) const override { return (px - offset.x()) / zoom; }
    qreal pxToInternalYVal(qreal py) const override { return (py - offset.y()) / zoom; }
};

// Compared member by member with exact coordinates, so expected values have to be ones that come
// out without rounding.
struct RecordedSnapLine
{
    SnapLineSink::Orientation orientation;
    SnapLineSink::Kind kind;
    qreal coordinate;
    friend bool operator==(const RecordedSnapLine &, const RecordedSnapLine &) = default;
};

class RecordingSnapLines final : public SnapLineSink
{
public:
    // Kept in the order of the calls and never cleared, so a test that compares whole lists needs
    // a new recorder for each run.
    std::vector<RecordedSnapLine> lines;
    void addSnapLine(Orientation orientation, Kind kind, qreal coordinate) override
    {
        lines.push_back({orientation, kind, coordinate});
    }
};

// The defaults describe a plain titled card without text or picture, so a test sets just what
// matters to it.
struct CardValues
{
    CardKind kind = CardKind::vanilla;
    QString title = QStringLiteral("A card");
    double width = 200;
    double height = 160;
    qint64 size = 0;
    bool showTitle = true;
    double zPosition = 0;
    std::optional<QString> imagePath;
    // Left empty, the card gets no content object at all, which differs from a card with empty
    // text.
    std::optional<AttributedString> text;
};

// Creates the card in the world's context and returns a plain pointer that the callers don't
// delete. The values are copied, so the same CardValues can be changed for the next card.
inline Card *makeCard(PaneWorld &world, const CardValues &values)
{
    NewCard settings;
    settings.title = values.title;
    settings.kind = values.kind;
    settings.width = values.width;
    settings.height = values.height;
    settings.showTitle = values.showTitle;
    settings.zPosition = values.zPosition;
    settings.imagePath = values.imagePath;
    if (values.text)
        settings.cardContent = newCardContent(*world.context(), nullptr, *values.text);
    Card *card = newCard(*world.context(), nullptr, settings);
    // The size is not part of the settings passed to newCard here, so it is set afterwards.
    card->setSize(values.size);
    return card;
}

// Text in a monospaced font, whose lines lie exactly its point size apart.
inline AttributedString monospacedText(const QString &text, double pointSize)
{
    TextAttributes attributes;
    Font font;
    font.family = QStringLiteral("Courier New");
    font.pointSize = pointSize;
    attributes.font = font;
    return AttributedString(text, attributes);
}

// A small arrow-source disc for the cards of the tests.
inline QImage testDisc()
{
    QImage disc(36, 36, QImage::Format_ARGB32_Premultiplied);
    // Clears the undefined pixels of a new QImage, so the corners around the circle are
    // see-through.
    disc.fill(Qt::transparent);
    QPainter painter(&disc);
    painter.setBrush(Qt::darkGray);
    painter.drawEllipse(QRectF(2, 2, 32, 32));
    return disc;
}

} // namespace IdeaCardsTesting
