/*
 * Draws one line of elided text itself, in a colour kept in the label's palette.
 */
#include "Kit/ElidedLabel.h"

#include <QPainter>

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAutoFillBackground(false);
}

void ElidedLabel::setTextColor(const QColor &color)
{
    // A subclass may set the colour while it paints. Without this return, setPalette() would ask
    // for another repaint even when nothing changed.
    if (textColor() == color)
        return;
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

QColor ElidedLabel::textColor() const
{
    return palette().color(QPalette::WindowText);
}

int ElidedLabel::fittingWidth() const
{
    return fontMetrics().horizontalAdvance(text());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(textColor());
    const QRect area = contentsRect();
    // Only the drawn string is cut; text() stays whole, so fittingWidth() measures the full text.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
}
