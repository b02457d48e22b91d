/*
 * Measures, orders and describes places on pages. Points are matched by page object, rectangles by
 * page number and then top edge. A missing page prints as "-" in descriptions but is fatal when
 * ordering.
 */
#include "Layout/PageRect.h"

#include "Foundation/FatalError.h"
#include "Model/Page.h"

#include <cmath>
#include <limits>

QString rectDescription(const QRectF &rect)
{
    return QStringLiteral("QRectF(%1,%2 %3x%4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

double PagePoint::distanceTo(const PagePoint &other) const
{
    // Two points that both lack a page pass this test too and get their plain distance.
    if (page != other.page)
        return std::numeric_limits<double>::max();
    return std::hypot(x() - other.x(), y() - other.y());
}

QString PagePoint::description() const
{
    // Truncation goes towards zero, so (99.9, -0.5) shows as 99, 0.
    return QStringLiteral("[%1] %2, %3")
        .arg(page ? QString::number(page->managedNumber()) : QStringLiteral("-"))
        .arg(qint64(std::trunc(x())))
        .arg(qint64(std::trunc(y())));
}

bool PageRect::lowerThan(const PageRect &other) const
{
    if (!page || !other.page)
        fatalError(QStringLiteral("A page rectangle without page has no place"));
    if (page->managedNumber() == other.page->managedNumber())
        return canonical.top() > other.canonical.top();
    return other.page->managedNumber() < page->managedNumber();
}

QString PageRect::description() const
{
    return QStringLiteral("PageRect: %1 %2")
        .arg(page ? QString::number(page->managedNumber()) : QStringLiteral("-"), rectDescription(canonical));
}
