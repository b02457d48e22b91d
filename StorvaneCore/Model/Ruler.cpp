/*
 * Answers where a layout position lies on its page, taking the page's bounds from the page and its
 * revision's geometry; only `description` accepts a ruler without a page.
 */
#include "Model/Ruler.h"

#include "Foundation/FatalError.h"
#include "Model/Geometry.h"
#include "Model/Page.h"
#include "Model/Revision.h"

#include <cmath>

namespace {

double marginTop(const Page &page)
{
    const Revision *revision = page.revision();
    const Geometry *geometry = revision ? revision->geometry() : nullptr;
    return geometry ? double(geometry->marginTop()) : Geometry::defaultMargin;
}

} // namespace

bool Ruler::atTop() const
{
    if (!page)
        fatalError(QStringLiteral("A ruler without page has no top"));
    // Compared exactly, so even a tiny offset from the margin counts as having left the top.
    return y == marginTop(*page);
}

bool Ruler::pastContentBottom() const
{
    if (!page)
        fatalError(QStringLiteral("A ruler without page has no content bottom"));
    // A position exactly on the content bottom is not past it.
    return y > page->contentBottom();
}

std::optional<Ruler> Ruler::nextPageTop() const
{
    if (!page)
        fatalError(QStringLiteral("A ruler without page has no next page"));
    Page *next = page->next();
    if (!next)
        return std::nullopt;
    return next->top();
}

QString Ruler::description() const
{
    if (!page)
        return QStringLiteral("<<?: -1.0>>");
    // Written as a decimal number with a fractional part, as "-1.0" above.
    const QString position = std::isfinite(y) && y == std::trunc(y) ? QString::number(y, 'f', 1) : QString::number(y);
    // On page 3, y = 70 reads "<<3: 70.0>>" and y = 70.25 reads "<<3: 70.25>>".
    return QStringLiteral("<<%1: %2>>").arg(page->managedNumber()).arg(position);
}
