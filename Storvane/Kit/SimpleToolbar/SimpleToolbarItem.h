#pragma once

#include "Kit/SimpleToolbar/SimpleToolbarItemKind.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class SimpleToolbar;

// One tab of a SimpleToolbar: a label, up to two images (normal, selected), optional accessory view and
// the kinds that decide its look and its click rules. Items are made only by the bar's add operations;
// the bar places them (geometry) and keeps their selection.
class SimpleToolbarItem : public QWidget
{
    Q_OBJECT

public:
    using Callback = std::function<void(SimpleToolbarItem *)>;

    // Label colour of a selected text-only item (white), and otherwise (grey 0.55).
    static QColor selectedTextColor();
    static QColor standardTextColor();

    // The view, when given, becomes a child of the item and its width the item's tabWidth.
    SimpleToolbarItem(std::optional<SimpleToolbarItemIdentifier> id, const QString &label, const QString &tooltip,
                      const std::optional<QString> &name, const SimpleToolbarItemKinds &type, bool selected,
                      QWidget *view, const QList<QImage> &itemImage, Callback callback);

    QWidget *view = nullptr;             // hosted accessory view (a pop-up, a page indicator)
    std::optional<qreal> tabWidth;       // fixed width used by the bar's layout (QWidget has width())
    QList<QImage> itemImage;             // [0] normal, [1] selected; both or none
    QString label;
    QString tooltip;
    std::optional<QString> name;         // found by SimpleToolbar::set(subItem:label:forItemNamed:)
    std::optional<SimpleToolbarItemIdentifier> id; // found by SimpleToolbar::select(id:extra:)
    SimpleToolbarItemKinds type;
    bool downOnMe = false;               // a press began on this item
    Callback callback;                   // called with the item after a permitted click
    bool selected = false;               // writing it does not redraw
    QPointer<SimpleToolbar> simpleToolbar;

    // Sets tabWidth of a horizontal item from its measured label: label + margin + gap to the next tab
    // (none for the last), rounded up to whole points. Any other item is a broken invariant.
    void calculateWidth(bool isLast);

    bool has(SimpleToolbarItemKind kind) const { return type.contains(kind); }
    bool proportional() const { return has(SimpleToolbarItemKind::proportional); }
    bool greedy() const { return has(SimpleToolbarItemKind::greedy); }
    bool onOff() const { return has(SimpleToolbarItemKind::onOff); }
    bool keepsSelected() const { return has(SimpleToolbarItemKind::keepsSelected); }
    bool single() const { return has(SimpleToolbarItemKind::single); }
    bool horizontal() const
    {
        return has(SimpleToolbarItemKind::horizontal) || has(SimpleToolbarItemKind::horizontalSmall);
    }
    bool small() const { return has(SimpleToolbarItemKind::horizontalSmall); }

    // The tooltip text.
    QString description() const { return tooltip; }

    // Grey (inactive) drawing: the item is in no shown window, or its window is not active.
    bool isInactive() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void paintVertical(QPainter &painter, bool inactive, const QColor &accent);
    void paintHorizontal(QPainter &painter, bool inactive, const QColor &accent);
};
