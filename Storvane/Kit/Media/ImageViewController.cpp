/*
 * Wraps one picture in a margin of 8 and, through present, sizes it to the screen, opens it as a
 * popup and leaves its deletion to closing.
 */
#include "Kit/Media/ImageViewController.h"

#include <QScreen>
#include <QVBoxLayout>

XImageView::XImageView(QWidget *parent) : MediaImageView(parent)
{
    // The base constructor has just made the view transparent to the mouse; this undoes it.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

ImageViewController::ImageViewController(QWidget *parent) : QWidget(parent), m_imageView(new XImageView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_imageView);
}

QSize ImageViewController::preferredContentSize(const QImage &image, const QWidget *near)
{
    const QScreen *screen = near ? near->screen() : nullptr;
    const QSize available = screen ? screen->availableGeometry().size() : QSize(1000, 1000);
    const QSize picture = image.deviceIndependentSize().toSize();
    if (picture.width() <= available.width() && picture.height() <= available.height())
        return picture;
    // Only a picture too large in some direction gets here: 3000 × 1500 with 1000 × 1000 available
    // gives 1000 × 500.
    return picture.scaled(available, Qt::KeepAspectRatio);
}

ImageViewController *ImageViewController::present(const QImage &image, QWidget *anchor)
{
    auto *viewer = new ImageViewController(anchor ? anchor->window() : nullptr);
    viewer->setWindowFlags(Qt::Popup);
    // The returned pointer is valid only until the popup closes.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->m_imageView->setImage(image);
    const QSize content = preferredContentSize(image, anchor);
    // The extra 16 is the layout's margin of 8 on both sides, so the picture itself keeps the
    // computed size.
    viewer->resize(content + QSize(16, 16));
    if (anchor) {
        const QPoint right = anchor->mapToGlobal(QPoint(anchor->width(), 0));
        viewer->move(right);
    }
    viewer->show();
    return viewer;
}
