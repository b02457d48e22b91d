/*
 * Paints a picture into the layer's presented bounds, over a grey ground unless the layer is
 * transparent; a null picture leaves just that ground.
 */
#include "Components/IdeaCards/Misc/ImageLayer.h"

#include <QPainter>

ImageLayer::ImageLayer(QImage image, bool transparent)
    : m_image(std::move(image))
    , m_transparent(transparent)
{
}

void ImageLayer::setImage(const QImage &image)
{
    m_image = image;
    setNeedsDisplay();
}

void ImageLayer::draw(QPainter &painter) const
{
    const QRectF box = presentedBounds();
    if (!m_transparent)
        painter.fillRect(box, QColor::fromRgbF(0.7, 0.7, 0.7));
    if (m_image.isNull())
        return;
    drawUpright(painter, box, [&] {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(box, m_image);
    });
}

void ImageLayer::copyOwnState(ImageLayer &copy) const
{
    // QImage shares its pixels until one side changes them, so copying a layer does not duplicate
    // the picture.
    copy.m_image = m_image;
    copy.m_transparent = m_transparent;
}
