#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

// The emoji grid of the mood sheet's popover: the candidate emojis (U+1F600 to U+1F64F, then U+1F680 to
// U+1F6C0) without those whose value is already the first of a mood's emoji, in rows of 8 cells of
// 40 × 30 points with 5-point gaps. A click on a cell hands its emoji to `chosen` ("?" past the last).
class WriteAttributesHelperView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int width = 40;
    static constexpr int height = 30;
    static constexpr int cols = 8;
    static constexpr int sep = 5;
    static constexpr int visibleRows = 10;

    // `alreadyUsed`: the first Unicode scalar value of every mood's emoji.
    explicit WriteAttributesHelperView(const QList<char32_t> &alreadyUsed, QWidget *parent = nullptr);

    // Receives the chosen emoji; the grid does nothing while it is empty.
    std::function<void(const QString &)> chosen;

    const QList<char32_t> &ranges() const { return m_ranges; }
    QSize viewSize() const;
    // The size the popover shows without scrolling: 10 rows.
    static QSize visibleSize();
    // The candidate at a position as a one-scalar string; "?" outside the list.
    QString emoji(int position) const;
    // The position of the cell under a point of the grid (a gap counts for the cell before it); -1 left
    // or right of the columns.
    int positionAt(const QPointF &point) const;
    // The cell of a position, in the grid's coordinates.
    static QRectF cellRect(int position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QList<char32_t> m_ranges;
};
