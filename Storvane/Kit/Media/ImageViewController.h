#pragma once

#include "Kit/Media/GMediaViewItem.h"

#include <QImage>
#include <QWidget>

// The picture view of the picture viewer: the gallery's picture view (scaled down to fit, centred)
// without a border; it asks for 100 × 100 points when nothing else decides its size and, unlike a
// gallery item's picture, takes the clicks on it.
class XImageView : public MediaImageView
{
    Q_OBJECT
public:
    explicit XImageView(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {100, 100}; }
};

// Shows one picture at full size, scaled down to fit the screen. The gallery's owners open it next to the
// picture that was double-clicked.
class ImageViewController : public QWidget
{
    Q_OBJECT
public:
    explicit ImageViewController(QWidget *parent = nullptr);

    XImageView *imageView() const { return m_imageView; }
    // The size the viewer takes for the picture: its own size, scaled down to fit the available
    // screen area (1000 × 1000 without a screen).
    static QSize preferredContentSize(const QImage &image, const QWidget *near);
    // Opens a viewer of the picture as a transient popup beside the anchor; it closes when the user
    // clicks elsewhere.
    static ImageViewController *present(const QImage &image, QWidget *anchor);

private:
    XImageView *m_imageView;
};
