#pragma once

#include "Model/DocumentServices.h"

#include <QSizeF>


// The document services that the template gives: the book flag, the character style of items, and the
// creation of items and revisions. What the layout derives from the template (the paragraph style of a
// text, the default geometry of an item) is left to the layout's subclass.
class TemplateDocumentServices : public DocumentServices
{
public:
    bool bookBased(const ObjectContext &context) const override;
    AttributedString styledString(const BaseItem &item, const QString &string) const override;
    BaseItem *createItem(ObjectContext &context, Revision *revision, ItemType type,
                         const ItemCreation &creation) const override;
    ModelResult<Revision *> newRevision(ObjectContext &context, const QSizeF &paperSize) const override;
};
