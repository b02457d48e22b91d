#pragma once

#include <memory>

namespace ObjectStoreInternal {
class AttributeObservers;
struct AttributeObserver;
} // namespace ObjectStoreInternal

// The handle of one observation of one attribute or to-one relationship of one object
// (ObjectContext::observe). Move-only: whoever holds it owns the observation. Dropping it (destruction,
// reset() or assigning another handle) ends the observation at once, also while the context is
// delivering: a callback that is still due in that delivery is not called. A handle may outlive its
// context; it then does nothing. Main thread only.
class AttributeObservation
{
public:
    AttributeObservation() = default;
    ~AttributeObservation();
    AttributeObservation(AttributeObservation &&other) noexcept;
    AttributeObservation &operator=(AttributeObservation &&other) noexcept;
    AttributeObservation(const AttributeObservation &) = delete;
    AttributeObservation &operator=(const AttributeObservation &) = delete;

    void reset();
    // True from observe() until the handle is dropped.
    bool isActive() const { return m_observer != nullptr; }

private:
    friend class ObjectStoreInternal::AttributeObservers;
    AttributeObservation(std::weak_ptr<ObjectStoreInternal::AttributeObservers> registry,
                         std::shared_ptr<ObjectStoreInternal::AttributeObserver> observer);

    std::weak_ptr<ObjectStoreInternal::AttributeObservers> m_registry;
    std::shared_ptr<ObjectStoreInternal::AttributeObserver> m_observer;
};
