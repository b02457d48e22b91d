#pragma once

#include <QPointF>
#include <QRectF>

class Page;

// The distance of the printable area from the paper's edges, in points.
inline constexpr double printDelta = 25;

// The geometry of a page, in points: its size (stored on the page), its top and bottom margins (from its
// revision's geometry; 70 without revision or geometry), its left and right margins (from the document
// template's geometry; 70 when the page has no context or the template no geometry), and the areas they
// make. Computed on demand; the page must outlive the value.
class PageGeometry
{
public:
    explicit PageGeometry(const Page &page)
        : m_page(page)
    {
    }

    double width() const;
    double height() const;
    // Left and top edges inside, right and bottom edges outside.
    bool contains(const QPointF &point) const;
    double marginTop() const;
    double marginBottom() const;
    double marginLeft() const;
    double marginRight() const;
    double contentWidth() const { return width() - marginLeft() - marginRight(); }
    double contentHeight() const { return height() - marginTop() - marginBottom(); }
    QRectF contentArea() const { return {marginLeft(), marginTop(), contentWidth(), contentHeight()}; }
    // The lowest y that content may reach.
    double contentBottom() const { return height() - marginBottom(); }
    QRectF printableAreaRect() const
    {
        return {printDelta, printDelta, width() - 2 * printDelta, height() - 2 * printDelta};
    }

private:
    const Page &m_page;
};
