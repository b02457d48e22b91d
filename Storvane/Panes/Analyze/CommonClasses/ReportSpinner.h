#pragma once

#include <QTimer>
#include <QWidget>

// The spinning progress indicator of a report being built: twelve spokes whose brightest one turns
// once a second, moved on by a timer on the main thread. It turns only while it is visible.
class ReportSpinner : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 50;

    explicit ReportSpinner(QWidget *parent = nullptr);

    bool isAnimating() const { return m_timer.isActive(); }
    int step() const { return m_step; }
    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_timer;
    int m_step = 0;
};
