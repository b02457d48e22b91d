#pragma once

#include <QHash>
#include <QStringList>

#include <vector>

class ManagedObject;
struct ObjectChanges;

// One gathered object-store change as the editor delegates receive it: the inserted, updated and
// deleted objects, and the names of the changed attributes of each updated object as the dispatcher
// gathered them (repeats kept). Objects stay allocated while their context lives, also when deleted.
class CoreDataNotificationObject
{
public:
    using Changes = QHash<const ManagedObject *, QStringList>;

    CoreDataNotificationObject(const ObjectChanges &changes, Changes changedKeys);

    // The inserted, then the updated, then the deleted objects.
    const std::vector<ManagedObject *> &all() const { return m_all; }
    const std::vector<ManagedObject *> &inserted() const { return m_inserted; }
    const std::vector<ManagedObject *> &updated() const { return m_updated; }
    const std::vector<ManagedObject *> &deleted() const { return m_deleted; }
    const Changes &changes() const { return m_changes; }

    // An object of all() is of the class or of a class below it.
    template<class T>
    bool contains() const
    {
        return anyOf<T>(m_all);
    }
    // contains() for any class of the list, tried in order; false for an empty list.
    template<class... Ts>
    bool containsAny() const
    {
        return (contains<Ts>() || ...);
    }
    template<class T>
    bool containsInsertion() const
    {
        return anyOf<T>(m_inserted);
    }
    // The debug listing: "I ", "U ", "D " and each object, then "Changes: " and the changes.
    QString dump() const;

private:
    template<class T>
    static bool anyOf(const std::vector<ManagedObject *> &objects)
    {
        for (ManagedObject *object : objects) {
            if (dynamic_cast<const T *>(object))
                return true;
        }
        return false;
    }

    std::vector<ManagedObject *> m_all;
    std::vector<ManagedObject *> m_inserted;
    std::vector<ManagedObject *> m_updated;
    std::vector<ManagedObject *> m_deleted;
    Changes m_changes;
};
