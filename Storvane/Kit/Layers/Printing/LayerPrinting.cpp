#include "Kit/Layers/Printing/LayerPrinting.h"

#include "Kit/Layers/Layer.h"
#include "Kit/Layers/TextLayer.h"

#include "Services/Drawing.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

bool printsAtAll(const Layer &layer)
{
    return !layer.isHidden() && layer.opacity() != 0;
}

void collectShown(const Layer &layer, std::vector<const Layer *> &into)
{
    if (!printsAtAll(layer))
        return;
    into.push_back(&layer);
    for (const auto &sublayer : layer.sublayers())
        collectShown(*sublayer, into);
}

// Qt draws text and pictures y-down: flip the painter over `rect` so they come out upright in the
// tree's y-up coordinates.
void uprightOver(QPainter &painter, const QRectF &rect)
{
    painter.translate(0, rect.top() + rect.bottom());
    painter.scale(1, -1);
}

// A page prints the whole tree under a clip: what lies wholly outside it is left out, so a tile costs
// what is on it and a PDF page holds only its own text.
bool outsideTheClip(const QPainter &painter, const QRectF &area)
{
    return painter.hasClipping() && !painter.clipBoundingRect().intersects(area);
}

Drawing::RectCorners drawingCorners(Layer::Corners corners)
{
    // Both enums name the corners by the same bits.
    return Drawing::RectCorners(int(corners));
}

// A shadow is a blurred picture whatever the device. Boards repeat one card shape many times, and a
// printer or PDF of 1200 dots per inch would blur each at eight times its size: the picture is made
// once per shape, at no more than four pixels a point (ample for a soft edge), and the same picture
// drawn for every card, which a PDF also stores once.
struct ShadowPicture
{
    QImage image;
    QRectF area; // layer coordinates covered, y-up
};

const ShadowPicture &shadowPicture(const QRectF &box, const Drawing::RoundedRectStyle &style, qreal pixelsPerUnit)
{
    static QHash<QString, ShadowPicture> cache;
    constexpr qsizetype cacheLimit = 64;
    const qreal scale = std::clamp(std::ceil(pixelsPerUnit * 2) / 2, 0.5, 4.0);
    const QString key = QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                            .arg(box.width())
                            .arg(box.height())
                            .arg(int(style.corners))
                            .arg(style.cornerRadius)
                            .arg(style.shadowRadius)
                            .arg(style.withBorder && style.borderColor.has_value())
                            .arg(scale);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    if (cache.size() >= cacheLimit)
        cache.clear();

    const qreal margin = 2 * std::max<qreal>(0, style.shadowRadius) + 4;
    const QRectF local(QPointF(0, 0), box.size());
    ShadowPicture picture;
    picture.area = local.adjusted(-margin, -margin, margin, margin);
    picture.image = QImage(std::max(1, int(std::ceil(picture.area.width() * scale))),
                           std::max(1, int(std::ceil(picture.area.height() * scale))),
                           QImage::Format_ARGB32_Premultiplied);
    picture.image.fill(Qt::transparent);
    {
        // y-up as the tree, so that the picture drawn upright lands the right way round.
        QPainter painter(&picture.image);
        painter.translate(0, picture.image.height());
        painter.scale(scale, -scale);
        painter.translate(-picture.area.left(), -picture.area.top());
        // Only the shadow: what casts it is drawn as vectors over it.
        Drawing::RoundedRectStyle shadowOnly = style;
        if (shadowOnly.fillColor)
            shadowOnly.fillColor = QColor(Qt::transparent);
        if (shadowOnly.borderColor)
            shadowOnly.borderColor = QColor(Qt::transparent);
        Drawing::drawRoundedRect(painter, local, shadowOnly);
    }
    return *cache.insert(key, picture);
}

void printShadow(QPainter &painter, const QRectF &box, const Drawing::RoundedRectStyle &style)
{
    const qreal pixelsPerUnit = std::sqrt(std::abs(painter.deviceTransform().determinant()));
    const ShadowPicture &picture = shadowPicture(box, style, pixelsPerUnit);
    const QRectF area = picture.area.translated(box.topLeft());
    painter.save();
    uprightOver(painter, area);
    painter.drawImage(area, picture.image);
    painter.restore();
}

} // namespace

namespace LayerPrinting {

std::vector<const Layer *> printOrder(const Layer &root)
{
    std::vector<const Layer *> order;
    collectShown(root, order);
    std::stable_sort(order.begin(), order.end(),
                     [](const Layer *a, const Layer *b) { return a->zPosition() < b->zPosition(); });
    return order;
}

QPointF printOffset(const Layer &layer, const Layer &root)
{
    QPointF offset;
    for (const Layer *at = &layer; at && at != &root; at = at->superlayer())
        offset += at->frame().topLeft();
    return offset;
}

void drawForPrinting(QPainter &painter, const Layer &root)
{
    for (const Layer *layer : printOrder(root)) {
        painter.save();
        if (layer != &root)
            painter.translate(printOffset(*layer, root));
        layer->print(painter);
        painter.restore();
    }
}

} // namespace LayerPrinting

void Layer::print(QPainter &painter) const
{
    if (isHidden() || opacity() == 0 || outsideTheClip(painter, paintedRect()))
        return;
    const QRectF box = bounds();
    Drawing::RoundedRectStyle style;
    style.withBorder = borderWidth() != 0;
    style.borderColor = borderColor();
    style.fillColor = backgroundColor();
    style.corners = drawingCorners(maskedCorners());
    style.cornerRadius = cornerRadius();
    style.shadowOpacity = shadowOpacity();
    style.shadowRadius = shadowRadius();
    if (style.shadowOpacity > 0 && (style.fillColor || (style.withBorder && style.borderColor))) {
        printShadow(painter, box, style);
        style.shadowOpacity = 0;
    }
    Drawing::drawRoundedRect(painter, box, style);

    painter.save();
    draw(painter);
    painter.restore();

    if (!contents().isNull()) {
        painter.save();
        uprightOver(painter, box);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(box, contents());
        painter.restore();
    }
}

void TextLayer::print(QPainter &painter) const
{
    const QRectF box = bounds();
    if (isHidden() || opacity() == 0 || isAttributed() || outsideTheClip(painter, box))
        return;
    QFont font = QGuiApplication::font();
    font.setPointSizeF(12);
    const QString text = string();
    // Laid out against a device of 72 dots per inch so that 12 points are 12 units of the tree,
    // whatever the resolution of the printer.
    QTextLayout layout(text, Font::fromQFont(font).toQFont());
    // Like a text frame, only the lines that fit wholly are printed.
    const int fitting = layOut(layout, box.width(), box.height(), true, Qt::AlignHCenter, 0);

    painter.save();
    uprightOver(painter, box);
    painter.setPen(Qt::black);
    for (int i = 0; i < fitting; ++i)
        layout.lineAt(i).draw(&painter, box.topLeft());
    painter.restore();
}
