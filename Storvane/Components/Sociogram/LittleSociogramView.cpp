#include "Components/Sociogram/LittleSociogramView.h"

#include "Components/Sociogram/SociogramPicture.h"

#include "Model/Charakter.h"
#include "Model/Sociogram.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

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
    if (charakter) {
        for (Sociogram *sociogram : Sociogram::containing(*charakter)) {
            if (m_cache.contains(sociogram))
                continue;
            const std::optional<QString> file = sociogramImg(*sociogram);
            QImage image;
            if (file && image.load(*file) && !image.isNull())
                m_cache[sociogram] = image;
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
        const QImage &image = found->second;
        // The files hold three pixels per point.
        const qreal h = std::min(height() - 4.0, image.height() / SociogramPicture::scale - 4);
        if (h <= 0)
            continue;
        const qreal w = image.width() * h / image.height();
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
        if (target.isValid())
            painter.drawImage(target, m_cache.at(each.sociogram));
    }
}

void LittleSociogramView::mouseReleaseEvent(QMouseEvent *event)
{
    const qreal x = event->position().x();
    for (const Placed &each : strip())
        if (x > each.x && x < each.x + each.w && delegate) {
            delegate->clicked(*each.sociogram);
            return;
        }
}
