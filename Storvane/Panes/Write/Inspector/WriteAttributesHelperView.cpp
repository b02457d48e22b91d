/*
 * Collects the free emoji candidates once, in the constructor, and lays them out as a grid whose
 * size follows their number. Painting goes from list position to cell, a click from point to
 * position to emoji. Both rely on the same steps of width + sep and height + sep, so the two
 * directions must change together.
 */
#include "WriteAttributesHelperView.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

WriteAttributesHelperView::WriteAttributesHelperView(const QList<char32_t> &alreadyUsed, QWidget *parent)
    : QWidget(parent)
{
    const auto addRange = [this, &alreadyUsed](char32_t first, char32_t last) {
        for (char32_t value = first; value <= last; ++value) {
            if (!alreadyUsed.contains(value))
                m_ranges.append(value);
        }
    };
    addRange(0x1F600, 0x1F64F);
    addRange(0x1F680, 0x1F6C0);
    // Both ranges must be in the list before this, because viewSize() counts m_ranges.
    setFixedSize(viewSize());
}

QSize WriteAttributesHelperView::viewSize() const
{
    // Rounds up so that a part-filled last row counts: 9 candidates give (9 + 7) / 8 = 2 rows.
    const int rows = (int(m_ranges.size()) + cols - 1) / cols;
    return {cols * (width + sep) + sep, rows * (height + sep) + sep};
}

QSize WriteAttributesHelperView::visibleSize()
{
    return {cols * (width + sep) + sep, visibleRows * (height + sep) + sep};
}

QString WriteAttributesHelperView::emoji(int position) const
{
    if (position < 0 || position >= m_ranges.size())
        return QStringLiteral("?");
    const char32_t value = m_ranges[position];
    return QString::fromUcs4(&value, 1);
}

QRectF WriteAttributesHelperView::cellRect(int position)
{
    // Position 10 is row 1, column 2: its cell starts at x = 5 + 2 * 45 = 95 and y = 5 + 1 * 35 =
    // 40.
    const int row = position / cols;
    const int column = position % cols;
    return {qreal(sep + column * (width + sep)), qreal(sep + row * (height + sep)), qreal(width), qreal(height)};
}

int WriteAttributesHelperView::positionAt(const QPointF &point) const
{
    // The integer parts of the steps: a click in a gap counts for the cell before it, and the border
    // before the first cell for the first.
    const int column = int(std::trunc((point.x() - sep) / (width + sep)));
    const int row = int(std::trunc((point.y() - sep) / (height + sep)));
    if (column < 0 || column >= cols || row < 0)
        return -1;
    // Rows have no upper limit here; emoji() answers "?" for a position past the list, as for -1.
    return row * cols + column;
}

void WriteAttributesHelperView::paintEvent(QPaintEvent *)
{
    if (m_ranges.isEmpty())
        return;
    QPainter painter(this);
    QFont font = this->font();
    font.setPointSizeF(18);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int position = 0; position < m_ranges.size(); ++position)
        painter.drawText(cellRect(position), Qt::AlignCenter, emoji(position));
}

void WriteAttributesHelperView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!chosen)
        return;
    chosen(emoji(positionAt(event->position())));
}
