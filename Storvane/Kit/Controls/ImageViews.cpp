/*
 * Takes in pictures by drop, lets the user position one inside an oval, and paints a plain
 * background. A drop runs from decoding through storing to the owner's closure, and a failure at
 * either step ends in a message box instead. In the portrait, a press sets the start point, moves
 * turn it into a delta, and the release reports the new offset. Painting and release pass the same
 * sum of offset and delta through ImageAdapter::corrected, so both work from the same correction.
 */
#include "Kit/Controls/ImageViews.h"

#include "Kit/ViewExtensions/YUpGeometry.h"

#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"
#include "Services/ImageAdapter.h"
#include "Services/NamedColors.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

namespace {

// The encoded bytes of the first picture format the drop offers.
QByteArray encodedPicture(const QMimeData &data)
{
    for (const QString &format : data.formats()) {
        if (format.startsWith(QLatin1String("image/")))
            return data.data(format);
    }
    return {};
}

} // namespace

SVImageView::SVImageView(QWidget *parent)
    : QLabel(parent)
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::ClickFocus);
}

void SVImageView::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag is accepted whatever it carries; its content is first looked at on the drop.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void SVImageView::dropEvent(QDropEvent *event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
    performDragOperation(*event->mimeData());
}

void SVImageView::performDragOperation(const QMimeData &data)
{
    const QByteArray bytes = encodedPicture(data);
    const std::optional<QImage> picture = ImageAdapter::image(bytes);
    if (!picture) {
        showFailure(tr("The dropped item is not a picture that can be read."));
        return;
    }
    // Without a package the drop ends here silently, and mainAction is not called.
    if (packageManager == nullptr)
        return;
    const PackageResult<QString> stored = packageManager->assets().addImage(*picture);
    if (!stored.ok()) {
        showFailure(tr("The picture could not be stored: %1").arg(stored.error().message()));
        return;
    }
    mainAction(stored.value());
}

void SVImageView::mousePressEvent(QMouseEvent *)
{
    setFocus(Qt::MouseFocusReason);
}

void SVImageView::showFailure(const QString &text)
{
    // open() returns at once, so the box has to outlive this call; it deletes itself when closed.
    auto *box = new QMessageBox(QMessageBox::Warning, tr("Picture"), text, QMessageBox::Ok, window());
    box->setObjectName(QStringLiteral("pictureDropFailure"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

MovableImageView::MovableImageView(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
}

void MovableImageView::set(qreal newX, qreal newY)
{
    x = newX;
    y = newY;
    // Painting adds the deltas to the offsets, so an old drag would shift the new position.
    deltaX = 0;
    deltaY = 0;
    QWidget::update();
}

void MovableImageView::set(const QImage &image)
{
    m_image = image;
    QWidget::update();
}

void MovableImageView::set(const QString &imageNamed)
{
    set(ImageAdapter::namedImage(imageNamed));
}

void MovableImageView::mousePressEvent(QMouseEvent *event)
{
    iniX = event->position().x();
    iniY = -event->position().y(); // y-up, as the offsets
    dirty = false;
}

void MovableImageView::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse tracking also delivers moves with no button down, and these must not shift the
    // picture.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    deltaX = event->position().x() - iniX;
    // A press at Qt's y of 40 gives iniY -40; moving up to 30 gives -30 + 40 = 10, which is
    // upward.
    deltaY = -event->position().y() - iniY;
    QWidget::update();
    dirty = true;
}

void MovableImageView::mouseReleaseEvent(QMouseEvent *)
{
    if (m_image.isNull())
        return;
    const ImageAdapter::CorrectedImage corrected = ImageAdapter::corrected(m_image, x + deltaX, y + deltaY);
    x = corrected.x;
    y = corrected.y;
    // A move with the left button down sets dirty, so a plain click reports nothing.
    if (dirty)
        changedAction(x, y);
}

void MovableImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath oval;
    oval.addEllipse(QRectF(0, 0, width(), height()));
    painter.setClipPath(oval);
    if (m_image.isNull())
        return;
    const ImageAdapter::CorrectedImage corrected = ImageAdapter::corrected(m_image, x + deltaX, y + deltaY);
    const QRectF target = YUp::toQt({corrected.x, corrected.y, qreal(corrected.scaled.width()),
                                     qreal(corrected.scaled.height())},
                                    height());
    // Source mode replaces the pixels beneath, alpha included, instead of blending; the clip keeps
    // this inside the oval.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(target.topLeft(), corrected.scaled);
}

InspectorView::InspectorView(QWidget *parent)
    : QWidget(parent)
{
}

void InspectorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), namedColorInspector().current());
}
