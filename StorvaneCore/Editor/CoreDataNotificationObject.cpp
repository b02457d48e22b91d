/*
 * Copies the object pointers of one store change into three lists and a combined one, and renders
 * them as text for debugging.
 */
#include "Editor/CoreDataNotificationObject.h"

#include "ObjectStore/ManagedObject.h"
#include "ObjectStore/ObjectChanges.h"

namespace {

QString describeObjectOrNil(const ManagedObject *object)
{
    if (!object)
        return QStringLiteral("nil");
    // The hexadecimal address tells apart two objects of the same entity.
    return QStringLiteral("%1 %2").arg(object->entityName()).arg(quintptr(object), 0, 16);
}

} // namespace

CoreDataNotificationObject::CoreDataNotificationObject(const ObjectChanges &changes, Changes changedKeys)
    : m_inserted(changes.inserted)
    , m_updated(changes.updated)
    , m_deleted(changes.deleted)
    , m_changes(std::move(changedKeys))
{
    // Two inserted, one updated and no deleted objects reserve 3 places, so the appends never
    // reallocate.
    m_all.reserve(m_inserted.size() + m_updated.size() + m_deleted.size());
    m_all.insert(m_all.end(), m_inserted.begin(), m_inserted.end());
    m_all.insert(m_all.end(), m_updated.begin(), m_updated.end());
    m_all.insert(m_all.end(), m_deleted.begin(), m_deleted.end());
}

// Reads each object's entity name through its stored pointer, so the objects must still be
// allocated.
QString CoreDataNotificationObject::dump() const
{
    QStringList lines;
    for (const ManagedObject *object : m_inserted)
        lines << QStringLiteral("I ") + describeObjectOrNil(object);
    for (const ManagedObject *object : m_updated)
        lines << QStringLiteral("U ") + describeObjectOrNil(object);
    for (const ManagedObject *object : m_deleted)
        lines << QStringLiteral("D ") + describeObjectOrNil(object);
    QStringList changes;
    for (auto it = m_changes.cbegin(); it != m_changes.cend(); ++it)
        changes << describeObjectOrNil(it.key()) + QStringLiteral(": [") + it.value().join(QStringLiteral(", ")) + u']';
    // QHash iterates in no fixed order; sorting keeps the text the same for the same objects.
    changes.sort();
    lines << QStringLiteral("Changes: {") + changes.join(QStringLiteral("; ")) + u'}';
    return lines.join(u'\n');
}
