#pragma once

#include <QRectF>

// Frames of views that are not flipped count y upwards from the parent's bottom edge; Qt counts it
// downwards from the top. Such frames are converted here, once, where they meet a Qt widget.
namespace YUp {

// The Qt rectangle of a y-up frame inside a parent of that height, and back (the mapping is its own
// inverse): y = parent height − y − height.
inline QRectF toQt(const QRectF &frame, qreal parentHeight)
{
    return {frame.x(), parentHeight - frame.y() - frame.height(), frame.width(), frame.height()};
}

inline QRectF fromQt(const QRectF &rect, qreal parentHeight)
{
    return toQt(rect, parentHeight);
}

} // namespace YUp
