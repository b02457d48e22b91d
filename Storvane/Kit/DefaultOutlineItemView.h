#pragma once

#include <QPointer>
#include <QWidget>

class DarkModeAccentedRelatedTextField;
class ElidedLabel;
class QLabel;
class QTreeView;

// The standard row of the planning outlines (made by defaultRowView): a label, up to two icons and an
// optional badge, a short text on a dark red dot at the right end. Inside an outline the row is
// exactly as high as the outline's row; the parts are placed from that height. The part pointers are
// children of the view, which owns them.
class DefaultOutlineItemView : public QWidget
{
    Q_OBJECT

public:
    explicit DefaultOutlineItemView(QWidget *parent = nullptr);

    DarkModeAccentedRelatedTextField *label = nullptr;
    QLabel *iv = nullptr;  // the left icon
    QLabel *iv2 = nullptr; // the second icon
    ElidedLabel *secLabel = nullptr;
    int iconsCount = 0;
    QPointer<QTreeView> outline;
    static constexpr qreal delta = 5; // inset of the badge
    bool withDot = false;

    // The outline's row height: this view's height inside an outline, 10 outside one.
    qreal rowHeight() const;

    // Places the parts for the current size, then takes the width of 250.
    void layout();

    // The badge's dot, in this view's coordinates.
    QRectF dotRect() const;
    static QColor dotColor();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
