#pragma once

#include "Kit/Layers/Layer.h"

#include <QImage>

// A layer that draws one picture stretched over its bounds (whoever sizes it keeps the aspect ratio).
// An opaque one lays grey under the picture; a transparent one, like the arrow-source disc, does not.
class ImageLayer : public CopiedLayer<ImageLayer>
{
public:
    ImageLayer(QImage image = {}, bool transparent = false);

    const QImage &image() const { return m_image; }
    void setImage(const QImage &image);
    bool isTransparent() const { return m_transparent; }

protected:
    void draw(QPainter &painter) const override;

private:
    friend class CopiedLayer<ImageLayer>;
    void copyOwnState(ImageLayer &copy) const;

    QImage m_image;
    bool m_transparent;
};
