#pragma once

#include "Kit/SimpleToolbar/SimpleToolbarItem.h"
#include "Kit/SimpleToolbar/SimpleToolbarItemKind.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// The application's own tab bar: a painted strip of SimpleToolbarItems laid side by side, the gaps
// between them showing as thin separator lines. The owner fills it; the bar lays the items out by one of
// four rules (proportional, greedy, centred, equal), keeps their selection (radio-like, toggling or
// sticky) and repaints them whenever any window of the application is activated or deactivated, because
// items draw grey in an inactive window.
//
// Geometry is computed y-up (origin at the bottom-left, as the drawing code reasons) and converted once
// when it is given to the widgets. Widths and positions are made whole by dropping the fraction.
class SimpleToolbar : public QWidget
{
    Q_OBJECT

public:
    explicit SimpleToolbar(QWidget *parent = nullptr);
    ~SimpleToolbar() override;

    // Asked before a click changes anything; false vetoes the click (nothing but a redraw happens).
    std::function<bool()> switchAllowed = [] { return true; };
    bool extraWide = false;          // dividers 20 pt wide instead of 1 pt
    bool topLine = false;            // a 1 pt separator line along the top edge
    bool withVerticalLines = true;   // the gaps between items show as separator lines
    bool bottomLine = false;         // a 1 pt separator line along the bottom edge
    QColor lineColor = QColor::fromRgbF(0.84f, 0.84f, 0.84f, 1.0f); // kept for the owner; unused in drawing
    // Behind the items when withVerticalLines is false; it must be set then.
    std::optional<QColor> toolbarBackgroundColor;

    const QList<SimpleToolbarItem *> &items() const { return m_items; }
    qreal dividerWidth() const { return extraWide ? 20 : 1; }

    // Short form for items that are not tabs: not selected, no images, a callback that does nothing.
    SimpleToolbarItem *add(std::optional<SimpleToolbarItemIdentifier> id, const QString &label,
                           const QString &tooltip, const std::optional<QString> &name,
                           const SimpleToolbarItemKinds &type, QWidget *view);
    // Full form.
    SimpleToolbarItem *add(std::optional<SimpleToolbarItemIdentifier> id, const QString &label,
                           const QString &tooltip, const std::optional<QString> &name,
                           const SimpleToolbarItemKinds &type, bool selected, QWidget *view,
                           const QList<QImage> &image, SimpleToolbarItem::Callback callback);
    // Appends the item, makes the bar its owner and parent.
    void commonAdd(SimpleToolbarItem *item);
    // Removes every item and every other child widget of the bar; they are deleted on the next turn.
    void removeAllItems();

    SimpleToolbarItem *firstSelectedItem() const;
    // Selects the item with that identifier, deselecting all others; no callback, no veto. When several
    // items match, the last one ends selected; no match leaves every selection alone. `extra` is unused.
    void select(SimpleToolbarItemIdentifier id, const QString &extra = {});
    // Changes the text of the named items: the entry at subItem of the pop-up that is the first child of
    // an item's accessory view, or else the item's own label. subItem must be an entry of that pop-up.
    void set(int subItem, const QString &label, const QString &forItemNamed);
    // An item reports a click that ended inside it.
    void clicked(SimpleToolbarItem *item);
    // calculateWidth on every item, isLast for the last one only; for bars of horizontal items.
    void calculateWidths();
    // Repaints every item and the bar.
    void recursiveNeedsDisplay();

    // The width a greedy item gets: the bar's width less all other items' natural widths and dividers.
    qreal greedyWidth() const;
    // Places the items in the bar's current size. Runs on every resize and after adds.
    void layoutItems();

    // A bar with a greedy item is never narrower than its other items at their natural widths with the
    // dividers, so that a layout never lays them over each other; other bars have no minimum of their own.
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setNeedsLayout();
    qreal naturalWidth(const SimpleToolbarItem *item) const;
    void place(SimpleToolbarItem *item, const QRectF &yUpFrame);

    QList<SimpleToolbarItem *> m_items;
    QMetaObject::Connection m_obs; // the application's window-activation signal
};
