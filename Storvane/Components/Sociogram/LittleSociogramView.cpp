/*
 * Shows the sociograms containing one Charakter as a horizontal strip of small pictures and
 * reports which one was clicked. prepare() loads the pictures into m_cache; strip() works out
 * positions from that cache, and painting and clicking both use it, so a click hits what is drawn.
 * Painting loads nothing, so a sociogram stays out of the strip until prepare() has cached it.
 */
#include "Components/Sociogram/LittleSociogramView.h"

#include "Components/Sociogram/SociogramPicture.h"

#include "Kit/Lists/ImageCache.h"

#include "Model/Charakter.h"
#include "Model/Sociogram.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <limits>

LittleSociogramView::LittleSociogramView(QWidget *parent) : QWidget(parent)
{
}

std::optional<QString> LittleSociogramView::sociogramImg(Sociogram &sociogram)
{
    if (!store || !nodePictures)
        return std::nullopt;
    return SociogramPicture::offscreenSociogram(sociogram, *nodePictures, *store, {.reuseStoredPicture = true});
}

void LittleSociogramView::prepare()
{
    if (charakter && pictures) {
        for (Sociogram *sociogram : Sociogram::containing(*charakter)) {
            // A cached picture is kept until flushCache(), even if the sociogram changes. Failed
            // loads are not stored, so the next prepare() tries them again.
            if (m_cache.contains(sociogram))
                continue;
            const std::optional<QString> file = sociogramImg(*sociogram);
            if (!file)
                continue;
            // The file holds the whole sociogram at three pixels a point, often tens of megabytes decoded:
            // only twice the strip's height is kept (for sharp screens), once for every page that shows it.
            const QSize stored = QImageReader(*file).size();
            // The width limit is so large that in practice only the height restricts the picture.
            const QSize bound(std::numeric_limits<int>::max() / 4, 2 * std::max(height(), 1));
            const std::optional<QImage> image = pictures->cacheScaledDown(*file, bound);
            // The file's own size is kept beside the reduced image because strip() derives the
            // layout from it.
            if (stored.isValid() && image && !image->isNull())
                m_cache[sociogram] = Loaded{*image, stored};
        }
    }
    update();
}

void LittleSociogramView::flushCache()
{
    m_cache.clear();
}

std::vector<LittleSociogramView::Placed> LittleSociogramView::strip() const
{
    std::vector<Placed> placed;
    if (!charakter)
        return placed;
    qreal x = startX;
    for (Sociogram *sociogram : Sociogram::containing(*charakter)) {
        const auto found = m_cache.find(sociogram);
        if (found == m_cache.end())
            continue;
        const QSize stored = found->second.stored;
        // The files hold three pixels per point.
        const qreal h = std::min(height() - 4.0, stored.height() / SociogramPicture::scale - 4);
        if (h <= 0)
            continue;
        const qreal w = stored.width() * h / stored.height();
        placed.push_back({sociogram, x, w, h});
        x += w + gap;
    }
    return placed;
}

void LittleSociogramView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor frame = palette().color(QPalette::Mid);
    for (const Placed &each : strip()) {
        painter.fillRect(QRectF(each.x - 1, 0, each.w + 2, each.h + 2), frame);
        painter.fillRect(QRectF(each.x, 1, each.w, each.h), Qt::white);
        const QRectF target = QRectF(each.x, 1, each.w, each.h).adjusted(inset, inset, -inset, -inset);
        // A picture too small to leave room inside the inset shows only its frame and white
        // ground.
        if (target.isValid())
            painter.drawImage(target, m_cache.at(each.sociogram).image);
    }
}

void LittleSociogramView::mouseReleaseEvent(QMouseEvent *event)
{
    const qreal x = event->position().x();
    // Only the horizontal position decides, so a click above or below a picture still counts,
    // while one in a gap or exactly on an edge does nothing.
    for (const Placed &each : strip())
        if (x > each.x && x < each.x + each.w && delegate) {
            delegate->clicked(*each.sociogram);
            return;
        }
}
