#pragma once

#include "ObjectStore/AttributeObservation.h"

#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class ManagedObject;
struct ObjectChanges;

namespace ObjectStoreInternal {

struct AttributeObserver
{
    const ManagedObject *object = nullptr;
    QString key;
    std::function<void()> callback;
    bool active = true;
};

// The per-attribute observers of one context, indexed by object and then by key, so that a delivery
// costs one look-up per changed object and a comparison per changed key of the observed objects: it
// follows the changes of the pass, not the number of observers.
class AttributeObservers : public std::enable_shared_from_this<AttributeObservers>
{
public:
    // The key must already be known to be an attribute or to-one relationship of the object's entity.
    AttributeObservation add(const ManagedObject &object, const QString &key, std::function<void()> callback);
    void remove(const AttributeObserver &observer);

    // Calls, once each, the observers of every key that `changes` reports as changed on an updated
    // object, in the order of the report. Observers dropped or objects deleted by an earlier callback
    // of the same delivery are skipped; observers added by a callback wait for the next delivery.
    void deliver(const ObjectChanges &changes);

private:
    struct KeyObservers
    {
        QString key;
        std::vector<std::shared_ptr<AttributeObserver>> observers;
    };

    std::unordered_map<const ManagedObject *, std::vector<KeyObservers>> m_byObject;
};

} // namespace ObjectStoreInternal
