#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CardStripLayer;

// The host view of the card strip, inside a scroll area: it holds and draws the card layers, and
// reports a double click with the point in its own y-up coordinates (origin at its bottom-left).
class CharactersCardView : public QWidget
{
    Q_OBJECT

public:
    explicit CharactersCardView(QWidget *parent = nullptr);
    ~CharactersCardView() override;

    std::function<void(QPointF)> action = [](QPointF) {};

    const std::vector<std::unique_ptr<CardStripLayer>> &sublayers() const { return m_sublayers; }
    CardStripLayer &addSublayer(std::unique_ptr<CardStripLayer> layer);
    void removeAllSublayers();

    // The Qt rectangle of a layer's y-up frame.
    QRectF toView(const QRectF &yUpFrame) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    std::vector<std::unique_ptr<CardStripLayer>> m_sublayers;
};
