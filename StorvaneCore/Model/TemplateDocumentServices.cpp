/*
 * Forwards document services to free functions of the same names, and styles plain strings with
 * the traits preferred for an item. No state is kept here.
 */
#include "Model/TemplateDocumentServices.h"

#include "Model/BaseItem.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Traits.h"
#include "Text/AttributedString.h"
#include "Model/ItemFactory.h"

bool TemplateDocumentServices::bookBased(const ObjectContext &context) const
{
    // The leading :: selects the free function; without it the call would find this method again
    // and recurse without end.
    return ::bookBased(context);
}

AttributedString TemplateDocumentServices::styledString(const BaseItem &item, const QString &string) const
{
    return withTraits(string, preferredTraits(item));
}

BaseItem *TemplateDocumentServices::createItem(ObjectContext &context, Revision *revision, ItemType type,
                                               const ItemCreation &creation) const
{
    return ::createItem(context, revision, type, creation);
}

ModelResult<Revision *> TemplateDocumentServices::newRevision(ObjectContext &context,
                                                              const QSizeF &paperSize) const
{
    return ::newRevision(context, paperSize);
}
