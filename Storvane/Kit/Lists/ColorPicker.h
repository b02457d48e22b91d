#pragma once

#include "Services/ColorExtensions.h"

#include <QWidget>

#include <functional>

// A row of colour dots, one per colour of a colour set, with a marker on the chosen one. It is not bound:
// its owner sets `selected` (and `enabled`, whether the marker is drawn) and stores the index that
// `action` reports after every click.
class ColorPicker : public QWidget
{
    Q_OBJECT

public:
    explicit ColorPicker(CGColorSet colorSet = CGColorSet::backgroundColors, QWidget *parent = nullptr);

    static constexpr qreal diameter = 13;
    static constexpr qreal separation = 16;

    CGColorSet colorSet = CGColorSet::backgroundColors;
    // Called after every click with `selected`, also when the click hit no dot or the picker is not
    // enabled.
    std::function<void(int)> action = [](int) {};
    int selected = 0;
    bool enabled = true;

    // The dot under a point of the view, or -1.
    int dotAt(QPointF point) const;
    // The colour of the choice marker on dot `index`.
    QColor markerColor(int index) const;
    // The colour of the ring around dot `index`.
    QColor ringColor(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
