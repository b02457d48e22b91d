#pragma once

#include <QRectF>
#include <QWidget>

#include <memory>
#include <vector>

class CardStripLayer;
class QPainter;

// A view that holds card strip layers and paints them at their frames. It is not flipped: the frames
// count y upwards from the view's bottom edge and go through the y-up helper where they meet Qt. Adding
// or removing layers repaints the view. Main thread only.
class CardStripHostView : public QWidget
{
    Q_OBJECT

public:
    ~CardStripHostView() override;

    const std::vector<std::unique_ptr<CardStripLayer>> &sublayers() const { return m_sublayers; }
    CardStripLayer &addSublayer(std::unique_ptr<CardStripLayer> layer);
    void removeAllSublayers();
    // The Qt rectangle of a layer's y-up frame.
    QRectF toView(const QRectF &yUpFrame) const;

protected:
    explicit CardStripHostView(QWidget *parent);

    // Paints the layers that meet `dirty`, in their order: a column of cards may be far taller than
    // what its scroll view shows.
    void paintSublayers(QPainter &painter, const QRectF &dirty) const;

private:
    std::vector<std::unique_ptr<CardStripLayer>> m_sublayers;
};
