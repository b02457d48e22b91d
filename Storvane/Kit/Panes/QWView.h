#pragma once

#include <QColor>
#include <QWidget>

// A view filled with one colour: the separator line of the pane container's slide.
class QWView : public QWidget
{
public:
    QWView(const QRect &frame, const QColor &color, QWidget *parent = nullptr);

    const QColor &color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};
