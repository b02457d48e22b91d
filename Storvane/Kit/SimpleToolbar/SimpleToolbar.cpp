/*
 * Lays out, selects and paints a strip of tab items. Adding an item hands it to the bar and posts
 * a layout request, which event() answers with layoutItems(); a resize calls that directly. A
 * click comes in through clicked(), which asks switchAllowed, settles the selection and then runs
 * the item's callback. The bar itself paints just separator and background colours, with the items
 * as child widgets on top. The order of m_items is the order on screen.
 */
#include "Kit/SimpleToolbar/SimpleToolbar.h"

#include "Kit/SimpleToolbar/SimpleToolbarFonts.h"
#include "Kit/ViewExtensions/YUpGeometry.h"

#include "Foundation/FatalError.h"
#include "Services/Geometry.h"
#include "Services/NamedColors.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

SimpleToolbar::SimpleToolbar(QWidget *parent) : QWidget(parent)
{
    // Any window gaining or losing the activation turns the items coloured or grey.
    m_obs = connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { recursiveNeedsDisplay(); });
}

SimpleToolbar::~SimpleToolbar()
{
    // Qt would drop the connection by itself in the QObject destructor, but m_items is gone by
    // then; a focus change in between must not reach recursiveNeedsDisplay().
    disconnect(m_obs);
}

SimpleToolbarItem *SimpleToolbar::add(std::optional<SimpleToolbarItemIdentifier> id, const QString &label,
                                      const QString &tooltip, const std::optional<QString> &name,
                                      const SimpleToolbarItemKinds &type, QWidget *view)
{
    auto *item = new SimpleToolbarItem(id, label, tooltip, name, type, false, view, {}, [](SimpleToolbarItem *) {});
    commonAdd(item);
    update();
    setNeedsLayout();
    return item;
}

SimpleToolbarItem *SimpleToolbar::add(std::optional<SimpleToolbarItemIdentifier> id, const QString &label,
                                      const QString &tooltip, const std::optional<QString> &name,
                                      const SimpleToolbarItemKinds &type, bool selected, QWidget *view,
                                      const QList<QImage> &image, SimpleToolbarItem::Callback callback)
{
    auto *item = new SimpleToolbarItem(id, label, tooltip, name, type, selected, view, image, std::move(callback));
    commonAdd(item);
    update();
    setNeedsLayout();
    return item;
}

void SimpleToolbar::commonAdd(SimpleToolbarItem *item)
{
    m_items.append(item);
    item->simpleToolbar = this;
    item->setParent(this);
    // setParent() hides a widget, so it has to be shown again to appear in a bar that is already
    // visible.
    item->show();
}

void SimpleToolbar::removeAllItems()
{
    // Emptied first, so that a layout or repaint before the deferred deletion no longer reaches
    // the old items.
    m_items.clear();
    // Deleted on the next turn of the event loop: the owner often rebuilds a bar from an item's callback,
    // while that item is still handling its click.
    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        child->hide();
        // Detached at once, so that the bar can be refilled straight away and a later call does
        // not find the old children.
        child->setParent(nullptr);
        child->deleteLater();
    }
}

SimpleToolbarItem *SimpleToolbar::firstSelectedItem() const
{
    const auto found = std::find_if(m_items.cbegin(), m_items.cend(), [](const auto *item) { return item->selected; });
    return found == m_items.cend() ? nullptr : *found;
}

void SimpleToolbar::select(SimpleToolbarItemIdentifier id, const QString &)
{
    for (SimpleToolbarItem *item : std::as_const(m_items)) {
        // An item without an identifier holds an empty optional, which equals no id.
        if (item->id != id)
            continue;
        for (SimpleToolbarItem *other : std::as_const(m_items)) {
            other->selected = false;
            other->update();
        }
        item->selected = true;
    }
    update();
}

void SimpleToolbar::set(int subItem, const QString &label, const QString &forItemNamed)
{
    for (SimpleToolbarItem *item : std::as_const(m_items)) {
        if (item->name != forItemNamed)
            continue;
        QComboBox *popUp = nullptr;
        if (item->view != nullptr) {
            const QList<QWidget *> subviews = item->view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
            if (!subviews.isEmpty())
                popUp = qobject_cast<QComboBox *>(subviews.first());
        }
        if (popUp != nullptr) {
            popUp->setItemText(subItem, label);
        } else {
            item->label = label;
            item->update();
        }
    }
    update();
}

void SimpleToolbar::clicked(SimpleToolbarItem *item)
{
    if (!switchAllowed()) {
        item->update();
        return;
    }
    // A toggling item flips: selected before, it ends deselected. A sticky item counts as
    // unselected, so it ends selected on every accepted click. The value is taken before the loop,
    // which may clear it.
    const bool was = item->keepsSelected() ? false : item->selected;
    for (SimpleToolbarItem *other : std::as_const(m_items)) {
        if (other->single())
            other->selected = false;
        other->update();
    }
    if (item->onOff() || item->keepsSelected())
        item->selected = !was;
    // Runs last, with the selection settled, because the callback may read it or rebuild the bar.
    item->callback(item);
}

void SimpleToolbar::calculateWidths()
{
    for (qsizetype i = 0; i < m_items.size(); ++i)
        m_items[i]->calculateWidth(i == m_items.size() - 1);
}

void SimpleToolbar::recursiveNeedsDisplay()
{
    for (SimpleToolbarItem *item : std::as_const(m_items))
        item->update();
    update();
}

qreal SimpleToolbar::naturalWidth(const SimpleToolbarItem *item) const
{
    if (item->tabWidth)
        return *item->tabWidth;
    return SimpleToolbarFonts::labelWidth(item->label, SimpleToolbarFonts::systemFont(12, QFont::Bold)) + 20;
}

qreal SimpleToolbar::greedyWidth() const
{
    qreal others = 0;
    for (const SimpleToolbarItem *item : m_items) {
        if (!item->greedy())
            others += naturalWidth(item);
    }
    // A 400 wide bar with items of 80 and 100 beside one greedy item and 1 wide dividers leaves
    // 400 - 180 - 2 = 218.
    return width() - others - (m_items.size() - 1) * dividerWidth();
}

QSize SimpleToolbar::minimumSizeHint() const
{
    if (std::none_of(m_items.cbegin(), m_items.cend(), [](const auto *item) { return item->greedy(); }))
        return QWidget::minimumSizeHint();
    // The bar's width cancels out: 400 less the greedy 218 is 182, the other items and the
    // dividers, and a wider bar gives the same.
    return QSize(int(std::ceil(width() - greedyWidth())), 0);
}

void SimpleToolbar::place(SimpleToolbarItem *item, const QRectF &yUpFrame)
{
    item->setGeometry(YUp::toQt(yUpFrame, height()).toRect());
}

void SimpleToolbar::layoutItems()
{
    if (m_items.isEmpty())
        return;
    const qreal W = width();
    const qreal n = m_items.size();
    const qreal d = dividerWidth();
    const qreal y0 = bottomLine ? 1 : 0;
    const qreal H = height() - (topLine ? 1 : 0) - (bottomLine ? 1 : 0);
    const auto isLast = [this](const SimpleToolbarItem *item) { return item == m_items.constLast(); };

    // The rules are tried in turn and the first that fits wins: one proportional item is enough
    // for this one, even beside greedy items.
    if (std::any_of(m_items.cbegin(), m_items.cend(), [](const auto *item) { return item->proportional(); })) {
        const QFont font = SimpleToolbarFonts::systemFont(13);
        qreal total = 0;
        for (const SimpleToolbarItem *item : std::as_const(m_items))
            total += SimpleToolbarFonts::labelWidth(item->label, font);
        // Labels 40, 60 and 80 wide in a bar of 300 leave 120, so each item is 40 wider than its
        // label.
        const qreal extra = CGIntFloat((W - total) / n);
        qreal x = 0;
        for (SimpleToolbarItem *item : std::as_const(m_items)) {
            const qreal w = CGIntFloat(SimpleToolbarFonts::labelWidth(item->label, font) + extra);
            place(item, QRectF(x, y0, w, H).toAlignedRect());
            x += w + d;
        }
        return;
    }
    if (std::any_of(m_items.cbegin(), m_items.cend(), [](const auto *item) { return item->greedy(); })) {
        const qreal greedy = greedyWidth();
        qreal x = 0;
        for (SimpleToolbarItem *item : std::as_const(m_items)) {
            const qreal w = CGIntFloat(item->greedy() ? greedy : naturalWidth(item));
            // The last item runs to the right edge and takes up the fractions dropped before it.
            place(item, {x, y0, isLast(item) ? W - x : w, H});
            x += w + d;
        }
        return;
    }
    if (std::all_of(m_items.cbegin(), m_items.cend(), [](const auto *item) { return item->tabWidth.has_value(); })) {
        qreal sum = 0;
        for (const SimpleToolbarItem *item : std::as_const(m_items))
            sum += *item->tabWidth + d;
        // Three tabs of 60 with 1 wide dividers sum to 183, so in a bar of 400 the row starts at
        // 200 - 91.5 = 108.5.
        qreal x = W / 2 - sum / 2;
        for (SimpleToolbarItem *item : std::as_const(m_items)) {
            place(item, QRectF(x, y0, *item->tabWidth, H).toAlignedRect());
            x += *item->tabWidth + d;
        }
        return;
    }
    // Three items in 400 with 1 wide dividers: 398 / 3 drops to 132, they start at 0, 133 and 266,
    // and the last gets 134.
    const qreal w = CGIntFloat((W - (n - 1) * d) / n);
    qreal x = 0;
    for (SimpleToolbarItem *item : std::as_const(m_items)) {
        place(item, {x, y0, isLast(item) ? W - x : w, H});
        x += w + d;
    }
}

void SimpleToolbar::setNeedsLayout()
{
    updateGeometry();
    // Posted layout requests are merged by Qt, so a run of adds lays the bar out once.
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

bool SimpleToolbar::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        layoutItems();
        return true;
    }
    return QWidget::event(event);
}

void SimpleToolbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutItems();
}

void SimpleToolbar::paintEvent(QPaintEvent *event)
{
    // The colour is dereferenced below, so it has to be set once the vertical lines are off.
    if (!withVerticalLines && !toolbarBackgroundColor)
        fatalError(QStringLiteral("You either set vertical lines or background color"));
    QPainter painter(this);
    const qreal h = height();
    const QRectF dirty = YUp::fromQt(QRectF(event->rect()), h);
    const QColor separator = namedColorSeparatorLine().current();
    painter.fillRect(YUp::toQt(dirty, h), separator);
    const QColor background = withVerticalLines ? separator : *toolbarBackgroundColor;
    const QRectF inner(dirty.x(), dirty.y() + (bottomLine ? 1 : 0), dirty.width(),
                       h - (topLine ? 1 : 0) - (bottomLine ? 1 : 0));
    // In a full repaint of a 30 high bar with both lines on, this covers y 1 to 29 and leaves a
    // separator row at each edge.
    painter.fillRect(YUp::toQt(inner, h), background);
}
