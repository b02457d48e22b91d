/*
 * Shows one picture at a fixed height on a white ground with a thin border. Setting an image also
 * fixes the widget's size, so painting only has to fit the stored image into the rectangle it
 * already has.
 */
#include "Components/Sociogram/Collection/SociogramCollectionViewItem.h"

#include "Services/DarkMode.h"

#include <QPainter>

#include <algorithm>

SociogramCollectionViewItem::SociogramCollectionViewItem(QWidget *parent)
    : SociogramCollectionViewItem(nullptr, QImage(), parent)
{
}

SociogramCollectionViewItem::SociogramCollectionViewItem(Sociogram *sociogram, const QImage &image, QWidget *parent)
    : QWidget(parent)
    , sociogram(sociogram)
{
    setObjectName(QString::fromLatin1(identifier));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setImage(image);
}

void SociogramCollectionViewItem::setImage(const QImage &image)
{
    m_image = image;
    // A 300 by 200 image gets 300 * 96 / 200 = 144; a 1000 by 200 one would get 480 and is held at
    // 220. The product is taken in 64 bits so that huge images do not overflow it.
    int width = pictureHeight;
    if (!image.isNull() && image.height() > 0)
        width = int(std::clamp<qint64>(qint64(image.width()) * pictureHeight / image.height(), minimumWidth,
                                       maximumWidth));
    setFixedSize(width, pictureHeight);
    update();
}

void SociogramCollectionViewItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    painter.fillRect(frame, Qt::white);
    if (!m_image.isNull()) {
        // Taking 4 off both sides leaves at least 2 of white around the picture. One whose width
        // was clamped keeps its aspect and gets more white.
        const QSizeF fitted = QSizeF(m_image.size()).scaled(frame.size() - QSizeF(4, 4), Qt::KeepAspectRatio);
        const QRectF target(frame.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        painter.drawImage(target, m_image);
    }
    // On a dark page the light grey of the light appearance would glow; a darker one keeps the edge quiet.
    painter.setPen(QPen(DarkMode::shared().dark() ? QColor(90, 90, 90) : QColor(Qt::gray), 0.5));
    painter.drawRect(frame);
}
