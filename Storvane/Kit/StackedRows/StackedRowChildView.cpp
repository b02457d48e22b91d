#include "Kit/StackedRows/StackedRowChildView.h"

#include <cmath>

StackedRowChildView::StackedRowChildView(qreal height, QWidget *parent)
    : QWidget(parent)
    , height(height)
{
    setGeometry(0, 0, 0, 1);
    // A layout gives the row the stack's width and keeps it at its own height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSizeF StackedRowChildView::intrinsicContentSize() const
{
    return {noIntrinsicMetric, height};
}

QSize StackedRowChildView::sizeHint() const
{
    return {static_cast<int>(noIntrinsicMetric), static_cast<int>(std::ceil(height))};
}
