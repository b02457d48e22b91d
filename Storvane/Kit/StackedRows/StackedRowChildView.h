#pragma once

#include <QWidget>

// A row of a stacked-rows view: as high as it was made, as wide as the stack. Only made with its height.
class StackedRowChildView : public QWidget
{
    Q_OBJECT

public:
    // Qt's value for a size with no preferred extent in one direction.
    static constexpr qreal noIntrinsicMetric = -1;

    explicit StackedRowChildView(qreal height, QWidget *parent = nullptr);

    // Hides QWidget::height(); use geometry() for the current extent.
    qreal height;

    // No intrinsic width, the row's height.
    QSizeF intrinsicContentSize() const;
    QSize sizeHint() const override;
};
