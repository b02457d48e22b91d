/*
 * Answers each service by handing the call to a free function outside the class; the only state is
 * the paper size source given at construction.
 */
#include "Tree/TemplateDocumentServices.h"

#include "Model/BaseItem.h"
#include "Package/Templates/DocumentTemplate.h"
#include "Package/Templates/Traits.h"
#include "Text/AttributedString.h"
#include "Tree/ItemFactory.h"

TemplateDocumentServices::TemplateDocumentServices(PaperSizeSource paperSize)
    : m_paperSize(std::move(paperSize))
{
}

bool TemplateDocumentServices::bookBased(const ObjectContext &context) const
{
    // The leading :: is needed: inside this member the plain name finds the member itself, which
    // would call itself without end.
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
                                                              PackageManager *packageManager) const
{
    // The paper size is asked for on each call, never kept here.
    return ::newRevision(context, m_paperSize(packageManager));
}
