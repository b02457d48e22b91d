#include "ArcBeatStrip.h"

#include "Components/Sociogram/SociogramPicture.h"
#include "Kit/Lists/ImageCache.h"

#include "Model/ArcBeat.h"
#include "Model/Charakter.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Package/PackageManager.h"
#include "Services/AssetReader.h"
#include "Services/ImageAdapter.h"

#include <QEnterEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

void ArcBeatView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    enteredAction();
}

void ArcBeatView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    exitedAction();
}

std::optional<QImage> ArcBeatCollectionLabViewController::imageFor(const SociogramNode &node)
{
    const Charakter *charakter = node.charakter();
    if (!charakter || !packageManager)
        return std::nullopt;
    return ImageCache::of(*packageManager).cache(*packageManager, *charakter, CacheVersion::smallRoundedGrayBorder);
}

std::vector<Sociogram *> ArcBeatCollectionViewDelegate::sociograms() const
{
    if (!arcBeat || !arcBeat->scene())
        return {};
    return Sociogram::containing(*arcBeat->scene(), arcBeat->charakter());
}

QImage ArcBeatCollectionViewDelegate::img(Sociogram &sociogram) const
{
    if (!packageManager)
        return {};
    ArcBeatCollectionLabViewController nodePictures(&sociogram, packageManager);
    PackageSociogramPictureStore store(*packageManager);
    const std::optional<QString> file
        = SociogramPicture::offscreenSociogram(sociogram, nodePictures, store, {.reuseStoredPicture = true});
    if (!file)
        return {};
    // The stored picture is three pixels a point of the whole sociogram, often tens of megabytes decoded;
    // the strip shows it a hundred pixels high (twice that kept, for sharp screens), so that thirty
    // pictures neither fill the memory, nor get decoded at every showing of the page, nor get scaled down
    // at every paint.
    const std::optional<QImage> picture = ImageCache::of(*packageManager).cacheScaledDown(
        *file, QSize(ArcBeatStripItem::maximumWidth * 2, ArcBeatStripItem::pictureHeight * 2));
    return picture ? *picture : QImage();
}

ArcBeatCollectionView::ArcBeatCollectionView(bool scrollBar, QWidget *parent)
    : QScrollArea(parent)
    , m_scrollBar(scrollBar)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    auto *strip = new QWidget;
    strip->setObjectName(QStringLiteral("arcBeatStripContent"));
    m_layout = new QHBoxLayout(strip);
    m_layout->setContentsMargins(0, 2, 0, 2);
    m_layout->setSpacing(8);
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    setWidget(strip);
    strip->installEventFilter(this);
    const int bar = scrollBar ? horizontalScrollBar()->sizeHint().height() : 0;
    setFixedHeight(ArcBeatStripItem::pictureHeight + 4 + bar);
}

void ArcBeatCollectionView::reloadData()
{
    // Rendering a picture may deliver model changes whose answer reloads this strip: that one is left
    // out, this reload shows the current state anyway.
    if (m_reloading)
        return;
    m_reloading = true;
    for (ArcBeatStripItem *old : m_items)
        delete old;
    m_items.clear();
    if (dataSource) {
        for (Sociogram *sociogram : dataSource->sociograms()) {
            auto *item = new ArcBeatStripItem(sociogram, dataSource->img(*sociogram), widget());
            m_layout->addWidget(item);
            m_items.push_back(item);
        }
    }
    widget()->adjustSize();
    m_reloading = false;
}

ArcBeatStripItem *ArcBeatCollectionView::item(int index) const
{
    return index >= 0 && index < numberOfItems() ? m_items[size_t(index)] : nullptr;
}

ArcBeatStripItem *ArcBeatCollectionView::itemAt(QPoint contentPoint) const
{
    for (ArcBeatStripItem *each : m_items)
        if (each->geometry().contains(contentPoint))
            return each;
    return nullptr;
}

bool ArcBeatCollectionView::eventFilter(QObject *watched, QEvent *event)
{
    // The point is the strip's own, whatever window holds it.
    if (watched == widget() && event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (ArcBeatStripItem *hit = itemAt(mouse->position().toPoint()))
            doubleClickAction(*hit);
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}
