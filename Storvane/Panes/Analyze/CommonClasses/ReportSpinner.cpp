/*
 * Draws a ring of fading spokes and turns it with a timer that runs between the show and hide
 * events. Each tick moves m_step on and asks for a repaint, which derives the opacity of every
 * spoke from that step.
 */
#include "Panes/Analyze/CommonClasses/ReportSpinner.h"

#include <QPainter>

namespace {
constexpr int reportSpinnerSpokes = 12;
} // namespace

ReportSpinner::ReportSpinner(QWidget *parent) : QWidget(parent)
{
    resize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Integer division gives 83 ms, so a turn of 12 steps takes 996 ms.
    m_timer.setInterval(1000 / reportSpinnerSpokes);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % reportSpinnerSpokes;
        update();
    });
}

void ReportSpinner::showEvent(QShowEvent *event)
{
    m_timer.start();
    QWidget::showEvent(event);
}

void ReportSpinner::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void ReportSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = std::min(width(), height()) / 2.0;
    painter.translate(width() / 2.0, height() / 2.0);
    QColor spoke = palette().color(QPalette::WindowText);
    QPen pen;
    pen.setWidthF(radius / 6);
    pen.setCapStyle(Qt::RoundCap);
    for (int index = 0; index < reportSpinnerSpokes; ++index) {
        // The brightest spoke is the current step; the ones behind it fade.
        const int behind = (m_step - index + reportSpinnerSpokes) % reportSpinnerSpokes;
        // At step 2, spoke 5 is (2 - 5 + 12) % 12 = 9 behind and gets opacity 1 - 0.8 * 9 / 11,
        // about 0.35; the faintest, 11 behind, keeps 0.2.
        spoke.setAlphaF(1.0 - 0.8 * behind / (reportSpinnerSpokes - 1));
        pen.setColor(spoke);
        painter.setPen(pen);
        painter.save();
        painter.rotate(index * 360.0 / reportSpinnerSpokes);
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.85));
        painter.restore();
    }
}
