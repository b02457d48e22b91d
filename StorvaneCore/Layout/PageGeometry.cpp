/*
 * Answers a page's size and margins by reading the model on each call, keeping no values of its
 * own, so a later change to the page shows in the next answer. Top and bottom margins come from
 * the revision, side margins from the document template, and each pair falls back to its default
 * independently.
 */
#include "Layout/PageGeometry.h"

#include "Model/Geometry.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Template.h"

namespace {

// Null stands for a missing revision as well as a revision without geometry, so callers need one
// test.
const Geometry *revisionGeometry(const Page &page)
{
    const Revision *revision = page.revision();
    return revision ? revision->geometry() : nullptr;
}

// The template's side margins; 70 when the page has no context or the template sets no geometry.
GeometryItem templateMargins(const Page &page)
{
    if (!page.context())
        return GeometryItem{};
    return documentTemplate(*page.context()).geometry.value_or(GeometryItem{});
}

} // namespace

double PageGeometry::width() const
{
    return double(m_page.managedSizeWidth());
}

double PageGeometry::height() const
{
    return double(m_page.managedSizeHeight());
}

bool PageGeometry::contains(const QPointF &point) const
{
    // On a 600 by 800 page, (0, 0) is inside and (600, 10) is outside.
    return point.x() >= 0 && point.y() >= 0 && point.x() < width() && point.y() < height();
}

double PageGeometry::marginTop() const
{
    const Geometry *geometry = revisionGeometry(m_page);
    return geometry ? double(geometry->marginTop()) : Geometry::defaultMargin;
}

double PageGeometry::marginBottom() const
{
    const Geometry *geometry = revisionGeometry(m_page);
    return geometry ? double(geometry->marginBottom()) : Geometry::defaultMargin;
}

double PageGeometry::marginLeft() const
{
    return templateMargins(m_page).left;
}

double PageGeometry::marginRight() const
{
    return templateMargins(m_page).right;
}
