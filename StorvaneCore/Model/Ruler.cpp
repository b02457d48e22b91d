#include "Model/Ruler.h"

#include "Foundation/FatalError.h"
#include "Model/Geometry.h"
#include "Model/Page.h"
#include "Model/Revision.h"

bool Ruler::atTop() const
{
    if (!page)
        fatalError(QStringLiteral("A ruler without page has no top"));
    const Revision *revision = page->revision();
    const Geometry *geometry = revision ? revision->geometry() : nullptr;
    const double top = geometry ? double(geometry->marginTop()) : Geometry::defaultMargin;
    return y == top;
}

QString Ruler::description() const
{
    if (!page)
        return QStringLiteral("<<?: -1.0>>");
    return QStringLiteral("<<%1: %2>>").arg(page->managedNumber()).arg(y);
}
