/*
 * The handle shares ownership of its observer but refers to the registry weakly, and destruction
 * and move assignment both end the observation through reset().
 */
#include "ObjectStore/AttributeObservation.h"

#include "ObjectStore/Internal/AttributeObservers.h"

#include <utility>

AttributeObservation::AttributeObservation(std::weak_ptr<ObjectStoreInternal::AttributeObservers> registry,
                                           std::shared_ptr<ObjectStoreInternal::AttributeObserver> observer)
    : m_registry(std::move(registry))
    , m_observer(std::move(observer))
{
}

AttributeObservation::~AttributeObservation()
{
    reset();
}

AttributeObservation::AttributeObservation(AttributeObservation &&other) noexcept
    : m_registry(std::move(other.m_registry))
    , m_observer(std::move(other.m_observer))
{
}

AttributeObservation &AttributeObservation::operator=(AttributeObservation &&other) noexcept
{
    if (this != &other) {
        // The observation held so far must end before its pointers are overwritten, or no handle
        // would be left to clear its active flag.
        reset();
        m_registry = std::move(other.m_registry);
        m_observer = std::move(other.m_observer);
    }
    return *this;
}

void AttributeObservation::reset()
{
    if (!m_observer)
        return;
    // The callback itself stays until the last reference goes: the handle may be dropped from inside it.
    m_observer->active = false;
    // When the registry is already gone, lock() gives null and only the handle's own references
    // are released.
    if (const auto registry = m_registry.lock())
        registry->remove(*m_observer);
    m_observer.reset();
    m_registry.reset();
}
