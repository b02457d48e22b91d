/*
 * Holds the callbacks waiting for a change of one key of one object and runs them from a pass's
 * change report. add() files an observer and answers a handle given only a weak reference to this
 * registry, and remove() takes it out by identity. deliver() first gathers the observers that are
 * due and only then calls them, so callbacks may add or remove observers freely.
 */
#include "ObjectStore/Internal/AttributeObservers.h"

#include "ObjectStore/ManagedObject.h"
#include "ObjectStore/ObjectChanges.h"

#include <algorithm>

namespace ObjectStoreInternal {

AttributeObservation AttributeObservers::add(const ManagedObject &object, const QString &key,
                                             std::function<void()> callback)
{
    auto observer = std::make_shared<AttributeObserver>(AttributeObserver{&object, key, std::move(callback), true});
    std::vector<KeyObservers> &keys = m_byObject[&object];
    auto entry = std::find_if(keys.begin(), keys.end(), [&key](const KeyObservers &k) { return k.key == key; });
    if (entry == keys.end())
        entry = keys.insert(keys.end(), KeyObservers{key, {}});
    entry->observers.push_back(observer);
    return AttributeObservation(weak_from_this(), std::move(observer));
}

void AttributeObservers::remove(const AttributeObserver &observer)
{
    const auto found = m_byObject.find(observer.object);
    if (found == m_byObject.end())
        return;
    std::vector<KeyObservers> &keys = found->second;
    for (auto entry = keys.begin(); entry != keys.end(); ++entry) {
        if (entry->key != observer.key)
            continue;
        auto &list = entry->observers;
        // Found by address, because several observers may share one object and key.
        const auto position = std::find_if(list.begin(), list.end(),
                                           [&observer](const auto &o) { return o.get() == &observer; });
        if (position == list.end())
            return;
        list.erase(position);
        // Emptied levels are erased, so deliver() can return at once when nobody observes. Erasing
        // invalidates `entry`, hence the return below instead of another round.
        if (list.empty())
            keys.erase(entry);
        if (keys.empty())
            m_byObject.erase(found);
        return;
    }
}

void AttributeObservers::deliver(const ObjectChanges &changes)
{
    if (m_byObject.empty())
        return;
    // Shared pointers keep an observer alive even if an earlier callback removes it.
    std::vector<std::shared_ptr<AttributeObserver>> due;
    for (const ManagedObject *object : changes.updated) {
        const auto observed = m_byObject.find(object);
        if (observed == m_byObject.end())
            continue;
        const auto changed = changes.changedKeys.constFind(object);
        if (changed == changes.changedKeys.cend())
            continue;
        for (const QString &key : *changed) {
            for (const KeyObservers &entry : observed->second) {
                if (entry.key == key) {
                    due.insert(due.end(), entry.observers.begin(), entry.observers.end());
                    // add() keeps one entry per key.
                    break;
                }
            }
        }
    }
    // `active` is tested first, so a dropped observer's object is not touched.
    for (const auto &observer : due) {
        if (observer->active && !observer->object->removedFromContext())
            observer->callback();
    }
}

} // namespace ObjectStoreInternal
