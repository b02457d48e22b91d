#pragma once

#include <QColor>
#include <QWidget>

// The guide line a dragged ruler marker draws down the page editor: a widget that fills itself with one
// yellow. It lets every mouse event through. Main thread only.
class VerticalYellowLine final : public QWidget
{
public:
    static QColor color() { return QColor::fromRgbF(0.93f, 0.79f, 0.0f, 1.0f); }

    explicit VerticalYellowLine(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
