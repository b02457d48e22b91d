#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

class Page;

// A point on a page, in page coordinates: points from the top left corner, y growing downwards.
struct PagePoint
{
    QPointF canonical;
    Page *page = nullptr;

    double x() const { return canonical.x(); }
    double y() const { return canonical.y(); }
    // The point at (x, y) on the same page.
    PagePoint movedTo(double x, double y) const { return {QPointF(x, y), page}; }
    // The point moved right by the amount (left when negative) on the same page.
    PagePoint dx(double amount) const { return {canonical + QPointF(amount, 0), page}; }
    // The distance between the points on the same page object; the largest finite double between
    // points on different pages.
    double distanceTo(const PagePoint &other) const;

    // "[" + the page's number + "] " + x and y truncated to integers, as "[2] 100, 50".
    QString description() const;
};

// A rectangle on a page, in page coordinates: the unit in which canvases, caret rectangles and redraw
// requests name places on pages.
struct PageRect
{
    Page *page = nullptr;
    QRectF canonical;

    double width() const { return canonical.width(); }
    double height() const { return canonical.height(); }
    double y() const { return canonical.top(); }
    // The centre of the rectangle on the same page.
    PagePoint toPagePoint() const { return {canonical.center(), page}; }

    // Lower in the document: on a later page, or on the same page (same number) with a greater top.
    // Equal positions are not lower. Both rectangles need a page.
    bool lowerThan(const PageRect &other) const;

    // "PageRect: " + the page's number + " " + the rectangle.
    QString description() const;
};

// "QRectF(x,y w×h)": the textual form of rectangles in descriptions.
QString rectDescription(const QRectF &rect);
