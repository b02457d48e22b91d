/*
 * Keeps a field stretched to its container's right edge and supplies the base delegate's default
 * answers. respectTrailing fixes the field's height and makes a TrailingPlacement, which positions
 * the field at once and again whenever the container is resized.
 */
#include "Kit/StackedRows/StackedRowsDelegate.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Lives as a child of the field, so that the placement ends with it; follows the container's size.
class TrailingPlacement : public QObject
{
public:
    TrailingPlacement(QWidget *view, QWidget *field, qreal leftMargin, qreal height)
        : QObject(field)
        , m_field(field)
        , m_leftMargin(leftMargin)
        , m_height(height)
    {
        view->installEventFilter(this);
        place(view->width());
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            place(static_cast<QWidget *>(watched)->width());
        // The resize is only observed; returning true would keep it from the container.
        return false;
    }

private:
    void place(int containerWidth)
    {
        const int left = static_cast<int>(std::lround(m_leftMargin));
        // A margin of 20.4 in a 300 wide container gives left 20 and width 280; in one 10 wide the
        // width stops at 0.
        m_field->setGeometry(left, m_field->y(), std::max(0, containerWidth - left),
                             static_cast<int>(std::lround(m_height)));
    }

    QWidget *m_field;
    qreal m_leftMargin;
    qreal m_height;
};

} // namespace

void StackedRowsDelegate::respectTrailing(QWidget *view, QWidget *field, qreal leftMargin, qreal height)
{
    field->setFixedHeight(static_cast<int>(std::lround(height)));
    // The field owns the placement as its parent. A second call for the same field adds another
    // one beside the first.
    new TrailingPlacement(view, field, leftMargin, height);
}

std::vector<std::unique_ptr<QWidget>> StackedRowsDelegate::views()
{
    return {};
}

void StackedRowsDelegate::afterAdditionOfView(QWidget *)
{
}

void StackedRowsDelegate::addClicked(QAbstractButton *)
{
}

bool StackedRowsDelegate::showAdd()
{
    return true;
}

void StackedRowsDelegate::update()
{
}
