/*
 * Registers the footer entity and fetches the footer that belongs to a given revision.
 */
#include "Model/PageFooter.h"

#include "Foundation/FatalError.h"
#include "Model/DocumentModel.h"
#include "Model/Fetching.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"

static void describePageFooter(EntityBuilder &entity)
{
    entity.attribute("text", AttributeType::String);
    entity.attribute("enabled", AttributeType::Boolean).required().defaultValue(false);
    // A new footer leaves out the first page, whereas a new header shows there.
    entity.attribute("firstPage", AttributeType::Boolean).required().defaultValue(false);
    entity.attribute("tabStops", AttributeType::String);
}
STORVANE_DEFINE_ENTITY(PageFooter, "PageFooter", describePageFooter)
STORVANE_REGISTER_ENTITY(documentModelName, PageFooter)

PageFooter *PageFooter::pageFooterFor(const Revision &revision)
{
    // The fetch below dereferences the context, so its absence is fatal, while a revision that
    // merely lacks a footer gives null.
    if (!revision.context())
        fatalError(QStringLiteral("A revision without context has no page footer"));
    return Fetching::fetchFirst<PageFooter>(*revision.context(), QStringLiteral("revision == %@"), {&revision});
}
