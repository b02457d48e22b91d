/*
 * Builds and drives one gallery cell: a root view with the picture, label, menu button and
 * drop-here text as its children. Pointer crossings reported by the root view lead to entered and
 * exited, which show and hide the button; releasing the button calls click, which pops up what
 * makeMenu builds. The menu entries run callbacks set on the item from outside.
 */
#include "Kit/Media/GMediaViewItem.h"

#include "Kit/Controls/SVCheckbox.h"
#include "Kit/Media/BorderedBoundTextField.h"
#include "Kit/Media/GMediaCollectionView.h"
#include "Kit/Media/GenericMediaView.h"
#include "Kit/Media/MediaPictures.h"
#include "Model/Media.h"
#include "Model/Revision.h"
#include "Services/Localization.h"

#include <QDialog>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int itemMargin = 7;
// 164 − 2·7 = 150, the side of a square; the label below it ends at 7 + 150 + 4 + 24 = 185, inside
// the item's height of 196.
constexpr int pictureSide = GMediaViewItem::width - 2 * itemMargin;
constexpr int menuButtonSide = 22;
constexpr int labelHeight = 24;

// A sheet is a window-modal dialog over the window.
bool showsSheet(const QWidget *window)
{
    if (!window)
        return false;
    // The search reaches dialogs at any depth below the window; hidden ones, non-modal ones and
    // those embedded as plain child widgets do not count.
    for (const QDialog *dialog : window->findChildren<QDialog *>())
        if (dialog->isVisible() && dialog->isWindow() && dialog->windowModality() != Qt::NonModal)
            return true;
    return false;
}

} // namespace

MediaImageView::MediaImageView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MediaImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

QRectF MediaImageView::imageRect() const
{
    if (m_image.isNull())
        return {};
    // Bounding the target by the picture's own size prevents enlarging: in a 150 × 150 view, 300 ×
    // 200 becomes 150 × 100 at (0, 25), while 40 × 20 stays as it is at (55, 65).
    const QSizeF size = m_image.deviceIndependentSize().scaled(QSizeF(this->size()).boundedTo(m_image.deviceIndependentSize()),
                                                              Qt::KeepAspectRatio);
    return {(width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height()};
}

void MediaImageView::setBorderWidth(qreal width)
{
    if (m_borderWidth == width)
        return;
    m_borderWidth = width;
    update();
}

void MediaImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_image.isNull())
        painter.drawImage(imageRect(), m_image);
    if (m_borderWidth > 0) {
        painter.setPen(QPen(borderColor(), m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the rectangle moves inward by half the width; otherwise
        // the outer half would be clipped at the widget's edge.
        const qreal inset = m_borderWidth / 2;
        painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }
}

GMediaViewItem::GMediaViewItem(GMediaCollectionView &collectionView, QWidget *parent)
    : QObject(nullptr)
    , m_collectionView(collectionView)
    , m_view(new GenericMediaView(parent))
    , m_imageView(new MediaImageView(m_view))
    , m_textField(new BorderedBoundTextField(m_view))
    , m_menuImage(new GenericMediaImageView(m_view))
    , m_dropHere(new QLabel(m_view))
{
    // The item goes with its view.
    setParent(m_view);
    m_view->master = this;
    m_view->resize(width, height);
    m_imageView->setGeometry(itemMargin, itemMargin, pictureSide, pictureSide);
    m_textField->setGeometry(itemMargin, itemMargin + pictureSide + 4, pictureSide, labelHeight);
    m_menuImage->setGeometry(itemMargin + pictureSide - menuButtonSide - 4, itemMargin + 4, menuButtonSide,
                             menuButtonSide);
    m_menuImage->setPixmap(QPixmap::fromImage(MediaPictures::menuButton()));
    m_menuImage->setScaledContents(true);
    m_menuImage->hide();
    m_menuImage->mainAction = [this] { click(); };
    m_dropHere->setGeometry(itemMargin, itemMargin + pictureSide - 4, pictureSide, labelHeight + 8);
    m_dropHere->setAlignment(Qt::AlignCenter);
    m_dropHere->setWordWrap(true);
    m_dropHere->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dropHere->hide();
}

void GMediaViewItem::setSelected(bool selected)
{
    m_selected = selected;
    // The placeholder records its selection but gets no border.
    if (weAreTheLast)
        return;
    m_imageView->setBorderWidth(selected ? 2 : 0);
    if (selected && m_textField->stringValue().isEmpty())
        redrawLabel();
}

void GMediaViewItem::entered()
{
    if (!showWheel)
        return;
    // Hiding the buttons of all visible items first leaves at most one showing, even if another
    // item got no exited call.
    for (GMediaViewItem *item : m_collectionView.visibleItems()) {
        item->m_menuImage->hide();
        item->redrawLabel();
    }
    // In the picture's top right corner, wherever the picture's shape leaves it in its square.
    const QRectF picture = m_imageView->imageRect().translated(m_imageView->pos());
    // Picture and button are both in the root view's coordinates here: a 300 × 200 picture has its
    // right edge at 157 and its top at 32, which puts the button at (131, 36). Without a picture
    // the button stays where it was.
    if (!picture.isEmpty())
        m_menuImage->move(int(picture.right()) - menuButtonSide - 4, int(picture.top()) + 4);
    m_menuImage->show();
    m_menuImage->raise();
    redrawLabel();
}

void GMediaViewItem::exited()
{
    if (!showWheel)
        return;
    redrawLabel();
    m_menuImage->hide();
}

void GMediaViewItem::unbind()
{
    m_textField->unbind();
}

void GMediaViewItem::click()
{
    std::unique_ptr<QMenu> menu = makeMenu();
    if (!menu)
        return;
    // The menu outlives this call because popup returns at once, so Qt takes it over: closing
    // deletes it, and m_shownMenu then becomes null by itself.
    QMenu *shown = menu.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    m_shownMenu = shown;
    shown->popup(m_menuImage->mapToGlobal(QPoint(0, m_menuImage->height())));
}

std::unique_ptr<QMenu> GMediaViewItem::makeMenu()
{
    if (showsSheet(m_view->window()))
        return nullptr;
    auto menu = std::make_unique<QMenu>(m_view);
    // Each entry holds a pointer to the item's callback, not a copy, so a callback replaced while
    // the menu is open is the one that runs. The menu must therefore not outlive the item.
    auto entry = [&menu](LocalizedString title, std::function<void()> *action) {
        menu->addAction(new SVMenuItem(loc(title), true, QImage(), [action](SVMenuItem *) { (*action)(); }, menu.get()));
    };
    entry(LocalizedString::MEDIA_VIEWER_SET, &setMainAction);
    entry(LocalizedString::MEDIA_VIEWER_VIEW, &viewAction);
    menu->addSeparator();
    entry(LocalizedString::MEDIA_VIEWER_SAVE, &saveAction);
    // Without media or a revision the delete entry is left out, just as when a later revision
    // follows.
    const Revision *revision = media ? media->revision() : nullptr;
    if (revision && !revision->next()) {
        menu->addSeparator();
        entry(LocalizedString::WRITE_CONTEXTUAL_MENU_DELETE, &deleteAction);
    }
    return menu;
}

QString GMediaViewItem::description() const
{
    return QStringLiteral("GMediaViewItem->") + QString::number(reinterpret_cast<quintptr>(this));
}

void GMediaViewItem::redrawLabel()
{
    m_textField->viewport()->update();
}
