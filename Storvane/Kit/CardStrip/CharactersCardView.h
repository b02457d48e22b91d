#pragma once

#include "Kit/CardStrip/CardStripHostView.h"

#include <QPointF>

#include <functional>

// The host view of the card strip, inside a scroll area: it holds and draws the card layers, and
// reports a double click with the point in its own y-up coordinates (origin at its bottom-left).
class CharactersCardView : public CardStripHostView
{
    Q_OBJECT

public:
    explicit CharactersCardView(QWidget *parent = nullptr);
    ~CharactersCardView() override;

    std::function<void(QPointF)> action = [](QPointF) {};

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
