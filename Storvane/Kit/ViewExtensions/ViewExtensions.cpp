/*
 * Helper functions for views, pictures, rectangles, windows and strings, none of which keeps state
 * between calls. Placement of pictures and texts is worked out with y counted from the bottom, cut
 * to whole numbers through WholeNumbers, and turned by YUp::toQt() just before Qt draws. Round
 * pictures pass through scaledToShorterSide() and then circular(), which crops them to a centred
 * circle.
 */
#include "Kit/ViewExtensions/ViewExtensions.h"

#include "Kit/ViewExtensions/WholeNumbers.h"
#include "Kit/ViewExtensions/YUpGeometry.h"

#include "Services/ColorExtensions.h"
#include "Services/ImageAdapter.h"

#include "Text/Font.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSplitter>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace ViewExtensions {

// A null view never enters the loop and gives null.
QSplitter *enclosingSplitView(QWidget *view)
{
    for (QWidget *current = view; current != nullptr; current = current->parentWidget()) {
        if (auto *splitter = qobject_cast<QSplitter *>(current))
            return splitter;
    }
    return nullptr;
}

void addSubview(QWidget *parent, QWidget *child, const QRect &rect)
{
    child->setGeometry(rect);
    child->setParent(parent);
    // Qt hides a widget when its parent changes, so show() has to follow setParent().
    child->show();
}

// The gap has no effect on a centred axis. A 16×16 picture in 101×40, centred and 4 from the top,
// gets left 42.5, cut to 42, and bottom 40 − 16 − 4 = 20.
QRectF drawRect(const QSizeF &imageSize, const QSizeF &in, Horizontal x, Vertical y, qreal gap)
{
    const qreal left = x == Horizontal::Centred ? (in.width() - imageSize.width()) / 2 : gap;
    qreal bottom = gap;
    if (y == Vertical::FromTop)
        bottom = in.height() - imageSize.height() - gap;
    else if (y == Vertical::Centred)
        bottom = (in.height() - imageSize.height()) / 2;
    return WholeNumbers::hintegral({left, bottom, imageSize.width(), imageSize.height()});
}

void draw(QPainter &painter, const QImage &image, const QSizeF &in, Horizontal x, Vertical y, qreal gap)
{
    // Turned for Qt, a bottom of 20 in a height of 40 becomes a top of 40 − 20 − 16 = 4 for that
    // picture.
    const QRectF target = YUp::toQt(drawRect(image.size(), in, x, y, gap), in.height());
    painter.drawImage(target, image);
}

namespace {

QImage scaledToShorterSide(const QImage &image, std::optional<qreal> length)
{
    // A side of zero would be divided by below.
    if (!length || image.width() == 0 || image.height() == 0)
        return image;
    // The larger factor brings the shorter side to the length and lets the other exceed it:
    // 200×100 with length 50 gives max(0.25, 0.5) = 0.5, so 100×50. Smaller pictures are enlarged
    // in the same way.
    const qreal factor = std::max(*length / image.width(), *length / image.height());
    return ImageAdapter::sized(image, QSizeF(image.width() * factor, image.height() * factor));
}

QImage circular(const QImage &scaled, qreal inset, const std::optional<QColor> &ring, qreal borderWidth)
{
    const int side = std::min(scaled.width(), scaled.height());
    QImage result(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so even a transparent background must be filled in.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, side, side);
    QPainterPath clip;
    clip.addEllipse(square.adjusted(inset, inset, -inset, -inset));
    // The clip applies to the picture only; restoring the painter before the ring is drawn keeps
    // the ring from being cut.
    painter.save();
    painter.setClipPath(clip);
    // The offset crops both ends of the longer side equally: 100×50 gives a side of 50 and x =
    // −25.
    painter.drawImage(QPointF(-(scaled.width() - side) / 2.0, -(scaled.height() - side) / 2.0), scaled);
    painter.restore();
    if (ring) {
        // A pen paints half its width to each side of its path. With a width of 4 the path lies 2
        // inside the edge, so the ring covers 0 to 4, and the picture, inset by 4 in rounded(),
        // begins where it ends.
        const qreal half = borderWidth / 2;
        painter.setPen(QPen(*ring, borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(square.adjusted(half, half, -half, -half));
    }
    return result;
}

} // namespace

QImage rounded(const QImage &image, const QColor &borderColor, std::optional<qreal> forceMaximalEdgeLength,
               qreal borderWidth)
{
    // Multiplied in 64 bits, because the product of two large int sides, such as 70000 × 70000,
    // does not fit an int.
    if (qint64(image.width()) * image.height() == 0)
        return ImageAdapter::blank();
    return circular(scaledToShorterSide(image, forceMaximalEdgeLength), borderWidth, borderColor, borderWidth);
}

QImage roundedNoBorder(const QImage &image, std::optional<qreal> forceMaximalEdgeLength)
{
    // Unlike rounded(), this hands a null image back unchanged instead of a substitute.
    if (image.isNull())
        return image;
    return circular(scaledToShorterSide(image, forceMaximalEdgeLength), 0, std::nullopt, 0);
}

QImage drawnPicture(int side, const std::function<void(QPainter &)> &draw, const QColor &background)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

void drawArrow(QPainter &painter, QPointF from, QPointF to, qreal headLength)
{
    painter.drawLine(from, to);
    // Points from the tip back along the line, so both wings start at the tip. headLength is the
    // length of the head's sides: 10 gives a head about 9.1 deep and 8.5 wide at its base.
    const QLineF back(to, from);
    QLineF wing = back;
    wing.setLength(headLength);
    wing.setAngle(back.angle() + 25);
    QLineF other = back;
    other.setLength(headLength);
    other.setAngle(back.angle() - 25);
    QPainterPath head(to);
    head.lineTo(wing.p2());
    head.lineTo(other.p2());
    head.closeSubpath();
    painter.fillPath(head, painter.pen().color());
}

QImage shippedOrDrawn(const QString &name, int side, const std::function<void(QPainter &)> &draw,
                      const QColor &background)
{
    // A shipped picture is returned as it is: side, draw and background then have no effect.
    if (std::optional<QImage> shipped = ImageAdapter::shippedImage(name))
        return *shipped;
    return drawnPicture(side, draw, background);
}

QImage circle(const QColor &color, qreal radius)
{
    const int side = static_cast<int>(WholeNumbers::truncated(2 * radius));
    // At least one pixel, because a QImage with a side of 0 is null and cannot be painted on. A
    // radius of 7.75 gives a side of 15.
    QImage result(std::max(side, 1), std::max(side, 1), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(QPen(darker(darker(color)), 1));
    // Half a pixel inward, so that the stroke of width 1 stays inside the picture.
    painter.drawEllipse(QRectF(0, 0, side, side).adjusted(0.5, 0.5, -0.5, -0.5));
    return result;
}

QImage flipped(const QImage &image)
{
    return image.mirrored(true, false);
}

// The second step starts from the result of the first and can only shrink the width further, so
// both limits hold: 400×300 within 200×100 becomes 200×150, then about 133×100.
QRectF respect(const QRectF &rect, qreal maxWidth, qreal maxHeight)
{
    qreal width = rect.width();
    qreal height = rect.height();
    if (width > maxWidth && width > 0) {
        height = height * maxWidth / width;
        width = maxWidth;
    }
    if (height > maxHeight && height > 0) {
        width = width * maxHeight / height;
        height = maxHeight;
    }
    return {0, 0, width, height};
}

QRectF centered(const QRectF &rect, const QRectF &in)
{
    return {in.width() / 2 - rect.width() / 2, in.height() / 2 - rect.height() / 2, rect.width(), rect.height()};
}

QRectF toRect(const QSizeF &size)
{
    return {QPointF(0, 0), size};
}

void setFrameOriginToPositionWindowInCenterOfScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (screen == nullptr)
        return;
    const QSize screenSize = screen->geometry().size();
    // The frame includes the title bar and borders, and move() places that same frame. A frame of
    // 800×600 on a 1920×1080 screen goes to (560, 240).
    const QSize windowSize = window->frameGeometry().size();
    window->move((screenSize.width() - windowSize.width()) / 2, (screenSize.height() - windowSize.height()) / 2);
}

bool isActive(const QWidget *window)
{
    if (window == nullptr)
        return false;
    // Qt::Tool shares bits with the popup and dialog types, so the whole masked type is compared.
    // Tested before the active window, so a tool window counts even when no window is active.
    if ((window->windowFlags() & Qt::WindowType_Mask) == Qt::Tool)
        return true;
    const QWidget *main = QApplication::activeWindow();
    if (main == nullptr)
        return false;
    if (window == main)
        return true;
    const bool sheet = window->windowModality() == Qt::WindowModal && window->parentWidget() != nullptr;
    // The dialog's parent may be a widget deep inside the active window, hence the step up to its
    // window.
    return sheet && window->parentWidget()->window() == main;
}

void recalculateKeyViewLoop(QWidget *window)
{
    if (window == nullptr)
        return;
    // Where the widgets are shown depends on layouts that may still wait for their turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    struct Stop
    {
        QWidget *widget;
        QPoint at;
    };
    std::vector<Stop> chain;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // findChildren() also reaches into child dialogs, which the window() test leaves out.
        // isVisibleTo() also works before the window itself is shown.
        if (widget->window() == window && widget->isVisibleTo(window) && widget->isEnabled()
            && (widget->focusPolicy() & Qt::TabFocus) != 0 && widget->focusProxy() == nullptr)
            chain.push_back({widget, widget->mapTo(window, QPoint(0, 0))});
    }
    // Only an identical y makes a line: a widget at (200, 10) comes before one at (10, 11).
    // Widgets at the same point keep the order in which they were found.
    std::stable_sort(chain.begin(), chain.end(), [](const Stop &a, const Stop &b) {
        return a.at.y() != b.at.y() ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
    });
    // Each call puts the second widget right behind the first, so the pairs must run from front to
    // back: A, B, then B, C.
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1].widget, chain[i].widget);
}

void addItem(QComboBox *popUp, const QString &title, const std::optional<QVariant> &representedObject)
{
    popUp->addItem(title, representedObject.value_or(QVariant()));
}

namespace {

QFont systemFont(qreal size, bool bold)
{
    return (bold ? Font::boldSystemFont(size) : Font::systemFont(size)).toQFont();
}

} // namespace

void bottomDraw(QPainter &painter, const QString &string, const QSizeF &in, qreal verticalGap, qreal size,
                const QColor &color)
{
    const QFont font = systemFont(size, false);
    // Measured for the painter's own device, since text widths depend on its resolution.
    const QFontMetricsF metrics(font, painter.device());
    const qreal x = WholeNumbers::truncated((in.width() - metrics.horizontalAdvance(string)) / 2);
    const QRectF textRect = YUp::toQt({x, verticalGap, metrics.horizontalAdvance(string), metrics.height()},
                                      in.height());
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    // drawText() takes the baseline, not the top, so the ascent is added. In a height of 40 with
    // gap 4, a text 15 high with ascent 12 has its top at 21 and its baseline at 33.
    painter.drawText(QPointF(textRect.x(), textRect.y() + metrics.ascent()), string);
    painter.restore();
}

void centerDraw(QPainter &painter, const QString &string, const QSizeF &in, qreal verticalGap, qreal size,
                const QColor &color)
{
    QFont font = systemFont(size, true);
    // Set before measuring, so that the width used for centring matches the text as drawn.
    font.setKerning(false);
    const QFontMetricsF metrics(font, painter.device());
    const qreal width = metrics.horizontalAdvance(string);
    const qreal x = WholeNumbers::truncated((in.width() - width) / 2);
    // Adding the gap moves the text up, as y counts from the bottom here: 12.5 + 2 is cut to 14,
    // which puts a text 15 high in a height of 40 at a top of 11 instead of 13.
    const qreal y = WholeNumbers::truncated((in.height() - metrics.height()) / 2 + verticalGap);
    const QRectF textRect = YUp::toQt({x, y, width, metrics.height()}, in.height());
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(textRect.x(), textRect.y() + metrics.ascent()), string);
    painter.restore();
}

// Only the last part goes: "a.tar.gz" becomes "a.tar", and ".profile" becomes an empty string.
QString stripFileExtension(const QString &string)
{
    QStringList parts = string.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return string;
    parts.removeLast();
    return parts.join(QLatin1Char('.'));
}

} // namespace ViewExtensions
