/*
 * Supplies plain painted layers for the cards of a strip. Both factory methods make the same
 * SizedCardLayer and differ in the size they hand it and in the text flag, which picks the fill
 * colour. The contents scale, size class and target image go unused, since nothing is rendered
 * ahead of painting.
 */
#include "SizedCardLayers.h"

#include "Model/Card.h"

#include <QPainter>

namespace {

class SizedCardLayer final : public CardStripLayer
{
public:
    // Size and title are taken once, so a later change to the card shows only in a newly made
    // layer.
    SizedCardLayer(Card &card, bool text, QSizeF size)
        : CardStripLayer(&card)
        , m_text(text)
        , m_size(size)
        , m_title(card.title())
    {
    }

    bool isTextCard() const override { return m_text; }
    QSizeF naturalSize() const override { return m_size; }
    // Nothing to do: paint() draws straight into the rectangle it is given and holds no scaled
    // picture.
    void zoom(qreal) override { }
    void paint(QPainter &painter, const QRectF &target) const override
    {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
        painter.setBrush(m_text ? QColor(255, 255, 250) : QColor(225, 228, 232));
        // A pen one unit wide straddles its path; the inset of half a unit keeps the outline
        // inside the target.
        painter.drawRoundedRect(target.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter.setPen(QColor(40, 40, 40));
        painter.drawText(target.adjusted(8, 6, -8, -6), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_title);
        painter.restore();
    }

private:
    bool m_text;
    QSizeF m_size;
    QString m_title;
};

} // namespace

std::optional<QImage> SizedCardLayers::targetImage() const
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

std::unique_ptr<CardStripLayer> SizedCardLayers::textCardLayer(Card &card, qreal, qint64, const QImage &,
                                                               qreal forcedWidth)
{
    return std::make_unique<SizedCardLayer>(card, true, QSizeF(forcedWidth, card.height()));
}

std::unique_ptr<CardStripLayer> SizedCardLayers::imageCardLayer(Card &card, qreal, qint64, PackageManager *,
                                                                const QImage &)
{
    return std::make_unique<SizedCardLayer>(card, false, QSizeF(card.width(), card.height()));
}
