/*
 * Registers the header entity and fetches the header that belongs to a given revision.
 */
#include "Model/PageHeader.h"

#include "Foundation/FatalError.h"
#include "Model/DocumentModel.h"
#include "Model/Fetching.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"

static void describePageHeader(EntityBuilder &entity)
{
    entity.attribute("text", AttributeType::String);
    entity.attribute("enabled", AttributeType::Boolean).required().defaultValue(false);
    // A new header covers the first page as well, but stays hidden until enabled is set, which
    // defaults to false.
    entity.attribute("firstPage", AttributeType::Boolean).required().defaultValue(true);
    entity.attribute("tabStops", AttributeType::String);
}
STORVANE_DEFINE_ENTITY(PageHeader, "PageHeader", describePageHeader)
STORVANE_REGISTER_ENTITY(documentModelName, PageHeader)

PageHeader *PageHeader::pageHeaderFor(const Revision &revision)
{
    // Callers must pass a revision that is in a context; null is reserved for a revision without a
    // header.
    if (!revision.context())
        fatalError(QStringLiteral("A revision without context has no page header"));
    return Fetching::fetchFirst<PageHeader>(*revision.context(), QStringLiteral("revision == %@"), {&revision});
}
