/*
 * Connects the model to the services installed on a document's context. The services sit in the
 * context's user info under one key; lookups go through there, and item creation takes context and
 * revision from an existing item. A small memo keeps recently computed default geometries so that
 * runs of similar items ask the services less often.
 */
#include "Model/DocumentServices.h"

#include "Foundation/FatalError.h"
#include "Model/BaseItem.h"
#include "Model/ItemSelection.h"
#include "Model/LayoutProxy.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"

#include <QVariant>

namespace {
const QString servicesKey = QStringLiteral("documentServices");
using ServicesPointer = std::shared_ptr<DocumentServices>;
} // namespace

// The interfaces through which the model reaches the layers above it.
DocumentServices::~DocumentServices() = default;
LayoutProxy::~LayoutProxy() = default;
ItemSelection::~ItemSelection() = default;

// The reference points into the memo's array: a later call may overwrite that entry, so use or
// copy the result before asking again.
const ItemGeometry &DefaultGeometryMemo::of(const BaseItem &item)
{
    const BaseItem *parent = item.parent();
    const Revision *revision = item.revision();
    const ItemType type = item.type();
    const QString templateItem = item.templateItem();
    for (std::size_t index = 0; index < m_used; ++index) {
        const Entry &entry = m_entries[index];
        if (entry.parent == parent && entry.revision == revision && entry.type == type
            && entry.templateItem == templateItem)
            return entry.geometry;
    }
    std::size_t index = m_used;
    if (m_used < m_entries.size()) {
        ++m_used;
    } else {
        // Entries are replaced in turn, however recently they were used: with all eight taken, the
        // ninth place overwrites entry 0 and the tenth entry 1.
        index = m_next;
        m_next = (m_next + 1) % m_entries.size();
    }
    m_entries[index] = Entry{parent, revision, type, templateItem, m_services.defaultGeometry(item)};
    return m_entries[index].geometry;
}

void DefaultGeometryMemo::forget()
{
    // Old entries stay in the array but lie beyond the used count, so lookups no longer see them.
    m_used = 0;
    m_next = 0;
}

void setDocumentServices(ObjectContext &context, std::shared_ptr<DocumentServices> services)
{
    if (services)
        context.userInfo().insert(servicesKey, QVariant::fromValue(std::move(services)));
    else
        context.userInfo().remove(servicesKey);
}

DocumentServices *documentServices(const ObjectContext &context)
{
    const auto found = context.userInfo().constFind(servicesKey);
    if (found == context.userInfo().constEnd())
        return nullptr;
    // The copy of the shared pointer ends here; the one in the user info keeps the object alive,
    // so callers must not hold the result past a replacement or removal.
    return found->value<ServicesPointer>().get();
}

DocumentServices &requiredDocumentServices(const ObjectContext &context)
{
    DocumentServices *services = documentServices(context);
    if (!services)
        fatalError(QStringLiteral("The document's context has no document services"));
    return *services;
}

BaseItem *createItem(const BaseItem &owner, ItemType type, const ItemCreation &creation)
{
    ObjectContext *context = owner.context();
    if (!context)
        fatalError(QStringLiteral("An item without context cannot make new items"));
    return requiredDocumentServices(*context).createItem(*context, owner.revision(), type, creation);
}
