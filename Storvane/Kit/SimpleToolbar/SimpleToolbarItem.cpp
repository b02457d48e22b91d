/*
 * Paints one tab and reports mouse clicks on it to its bar. paintEvent works out activity and
 * accent once and hands both to the horizontal or the vertical painter, which place label and
 * images in y-up coordinates through drawLabel and drawImage. A release inside the item goes to
 * SimpleToolbar::clicked; the item itself neither changes `selected` nor runs `callback`. A
 * horizontal item needs calculateWidth for its tabWidth, while a hosted view supplies it in the
 * constructor.
 */
#include "Kit/SimpleToolbar/SimpleToolbarItem.h"

#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/SimpleToolbar/SimpleToolbarFonts.h"
#include "Kit/ViewExtensions/ViewExtensions.h"
#include "Kit/ViewExtensions/WholeNumbers.h"
#include "Kit/ViewExtensions/YUpGeometry.h"

#include "Foundation/FatalError.h"
#include "Services/ColorExtensions.h"
#include "Services/Constants.h"
#include "Services/DarkMode.h"
#include "Services/Geometry.h"
#include "Services/NamedColors.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {

// Room kept free on either side of a text tab's label, and the smallest size a label shrinks to.
constexpr qreal textTabPadding = 4;
constexpr int smallestTextTabSize = 9;

// Draws a label whose bottom-left corner is at `origin`, counted y-up in a view `height` high.
void drawLabel(QPainter &painter, const QString &label, const QFont &font, const QColor &color,
               const QPointF &origin, qreal height)
{
    const QFontMetricsF metrics(font);
    const QRectF box = YUp::toQt({origin, QSizeF(metrics.horizontalAdvance(label), metrics.height())}, height);
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    // drawText wants the baseline, not the top edge. With height 40, origin y 2, text height 14
    // and ascent 11, the box starts at 24 and the baseline lies at 35.
    painter.drawText(QPointF(box.x(), box.y() + metrics.ascent()), label);
    painter.restore();
}

// Draws the image at its own size with its bottom-left corner at `origin` (y-up), the frame truncated to
// whole points.
void drawImage(QPainter &painter, const QImage &image, const QPointF &origin, qreal height)
{
    const QRectF frame = WholeNumbers::hintegral({origin, QSizeF(image.size())});
    painter.drawImage(YUp::toQt(frame, height), image);
}

QColor greyedWhen(bool inactive, const QColor &color)
{
    return grayscale(color, inactive);
}

} // namespace

QColor SimpleToolbarItem::selectedTextColor()
{
    return Qt::white;
}

QColor SimpleToolbarItem::standardTextColor()
{
    return QColor::fromRgbF(0.55f, 0.55f, 0.55f, 1.0f);
}

SimpleToolbarItem::SimpleToolbarItem(std::optional<SimpleToolbarItemIdentifier> id, const QString &label,
                                     const QString &tooltip, const std::optional<QString> &name,
                                     const SimpleToolbarItemKinds &type, bool selected, QWidget *view,
                                     const QList<QImage> &itemImage, Callback callback)
    : view(view)
    , itemImage(itemImage)
    , label(label)
    , tooltip(tooltip)
    , name(name)
    , id(id)
    , type(type)
    , callback(std::move(callback))
    , selected(selected)
{
    // Qt no longer clears the background, so every paint must cover the whole rect; both painters
    // therefore start with fillRect.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(0, 0, 1, 1);
    if (view != nullptr) {
        // Read once: resizing the view later leaves tabWidth as it is. setParent() hides a widget,
        // hence the show() after it.
        tabWidth = view->width();
        view->setParent(this);
        view->show();
    }
}

void SimpleToolbarItem::calculateWidth(bool isLast)
{
    QFont font;
    qreal margin = 0;
    qreal gap = 0;
    // Tested before `horizontal`, so an item with both kinds is measured as small, just as small()
    // decides when painting. The margins cover the label's start in paintHorizontal: 25 of 28
    // here, 32 of 34 below.
    if (has(SimpleToolbarItemKind::horizontalSmall)) {
        font = SimpleToolbarFonts::systemFont(12, QFont::Medium);
        margin = 28;
        gap = 30;
    } else if (has(SimpleToolbarItemKind::horizontal)) {
        font = SimpleToolbarFonts::systemFont(13);
        margin = 34;
        gap = 40;
    } else {
        fatalError(QStringLiteral("not implemented"));
    }
    const qreal labelWidth = SimpleToolbarFonts::labelWidth(label, font);
    // Adding 0.99999 before the cut to a whole number rounds up but keeps whole sums. A 13 pt
    // label 50.2 wide that is not last gives 50.2 + 34 + 40 = 124.2, so 125; a sum of exactly 124
    // stays 124.
    tabWidth = CGIntFloat(labelWidth + margin + (isLast ? 0 : gap) + 0.99999);
}

bool SimpleToolbarItem::isInactive() const
{
    // window() returns the item itself when it has no parent, so `top` is never null.
    const QWidget *top = window();
    return !top->isVisible() || !ViewExtensions::isActive(top);
}

bool SimpleToolbarItem::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), description(), this);
        return true;
    }
    return QWidget::event(event);
}

void SimpleToolbarItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool inactive = isInactive();
    // An item in no shown window asks for the accent without an activity, so it stays coloured.
    const QColor accent = window()->isVisible() ? strongAccent(!inactive) : strongAccent();
    if (horizontal())
        paintHorizontal(painter, inactive, accent);
    else
        paintVertical(painter, inactive, accent);
}

// Three cases: with images, the label sits at the bottom and the image at the top; with only a
// hosted view, just the background is painted; otherwise the label is centred alone.
void SimpleToolbarItem::paintVertical(QPainter &painter, bool inactive, const QColor &accent)
{
    const qreal h = height();
    const bool hasImages = !itemImage.isEmpty();
    // The accent is not greyed here because paintEvent already chose it for the window's activity.
    painter.fillRect(rect(), selected && !hasImages ? accent
                                                    : greyedWhen(inactive, namedColorSimpleToolbarBG().current()));
    if (hasImages) {
        // value() yields a null image for a missing index, and drawing that does nothing, whereas
        // operator[] requires a valid index.
        const QImage &image = selected ? itemImage.value(1) : itemImage.value(0);
        const QFont font = SimpleToolbarFonts::systemFont(11);
        const qreal x = CGIntFloat((width() - SimpleToolbarFonts::labelWidth(label, font)) / 2);
        drawLabel(painter, label, font, standardTextColor(), {x, 2}, h);
        // Leaves two points above the image: at height 40 a 20 point image starts at y 18 and ends
        // at 38, counted from the bottom.
        drawImage(painter, image, {(width() - image.width()) / 2.0, h - image.height() - 2}, h);
        return;
    }
    if (view != nullptr)
        return;
    // A label wider than its tab (three tabs in a narrow inspector) takes a smaller size, down to a
    // legible one, and is elided after that: neighbouring labels never run into each other.
    QFont font = SimpleToolbarFonts::systemFont(12, QFont::Bold);
    font.setKerning(false);
    // A tab narrower than the two paddings, 8 points together, would give negative room.
    const qreal room = std::max<qreal>(0, width() - 2 * textTabPadding);
    // The width is tested before each step, so a label that fits at 12 keeps 12. In a 60 wide tab
    // the room is 52, and the first size that measures at most 52 wins; the loop ends at 9 even
    // when that is still too wide.
    for (int size = 11; size >= smallestTextTabSize && SimpleToolbarFonts::labelWidth(label, font) > room; --size) {
        font = SimpleToolbarFonts::systemFont(size, QFont::Bold);
        // Each step makes a new font, so kerning must be switched off again or the measured widths
        // would follow another rule than at 12.
        font.setKerning(false);
    }
    const QString shown = QFontMetricsF(font).elidedText(label, Qt::ElideRight, room);
    // Centres the text really drawn: `shown` may be shorter than `label`.
    const qreal x = CGIntFloat((width() - SimpleToolbarFonts::labelWidth(shown, font)) / 2);
    const qreal y = CGIntFloat((h - SimpleToolbarFonts::labelHeight(font)) / 2);
    drawLabel(painter, shown, font, selected ? selectedTextColor() : standardTextColor(), {x, y}, h);
}

void SimpleToolbarItem::paintHorizontal(QPainter &painter, bool inactive, const QColor &accent)
{
    const qreal h = height();
    const NamedColor &background = small() ? namedColorSimpleToolbarBG() : namedColorToolbar();
    painter.fillRect(rect(), greyedWhen(inactive, background.current()));
    // Without images a horizontal item is only its background; the label is not drawn either.
    if (itemImage.isEmpty())
        return;
    const QImage &image = selected ? itemImage.value(1) : itemImage.value(0);
    QColor color = standardTextColor();
    if (selected)
        color = DarkMode::shared().dark() ? brighter(accent) : accent;
    const QFont font = SimpleToolbarFonts::systemFont(small() ? 12 : 13);
    // The image is drawn from x 0, so the label's fixed start decides how wide an image may be
    // before the two overlap: 25 points for small items, 32 for the others.
    const QPointF origin(small() ? 25 : 32, CGIntFloat((h - SimpleToolbarFonts::labelHeight(font)) / 2));
    drawLabel(painter, label, font, color, origin, h);
    drawImage(painter, image, {0, h / 2 - image.height() / 2.0}, h);
}

void SimpleToolbarItem::mousePressEvent(QMouseEvent *event)
{
    update();
    if (!has(SimpleToolbarItemKind::unclickable))
        downOnMe = true;
    event->accept();
}

void SimpleToolbarItem::mouseReleaseEvent(QMouseEvent *event)
{
    downOnMe = false;
    // A release on an unclickable item reports no click: such items host views and are no tabs.
    if (!has(SimpleToolbarItemKind::unclickable) && QRectF(rect()).contains(event->position())
        && simpleToolbar != nullptr)
        simpleToolbar->clicked(this);
    update();
    event->accept();
}
