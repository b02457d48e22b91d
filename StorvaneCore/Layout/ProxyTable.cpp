#include "Layout/ProxyTable.h"

#include "Foundation/FatalError.h"
#include "Layout/Proxy.h"

#include <algorithm>
#include <utility>

namespace {

// Fibonacci hashing: the product's high 32 bits, scaled to the capacity, pick the slot, so that it
// depends on every bit of the address. A second product gives the control byte: entries of nearby
// slots have alike high bits of the first, which would then tell them apart poorly.
constexpr std::uint64_t hashFactor = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t controlFactor = 0xC2B2AE3D27D4EB4Full;
// The slot is computed in 64 bits: capacity times 32 bits of the hash.
constexpr std::size_t largest = std::size_t(1) << 32;

} // namespace

ProxyTable::~ProxyTable() = default;

std::size_t ProxyTable::capacityFor(std::size_t count)
{
    // At most seven eighths of the slots are in use (held or taken out), so that every search meets an
    // empty slot soon.
    const std::size_t capacity = std::max(smallest, (count * 8 + 6) / 7);
    if (capacity >= largest) [[unlikely]]
        fatalError(QStringLiteral("The proxy table outgrew its slots"));
    return capacity;
}

ProxyTable::Place ProxyTable::placeOf(const BaseItem &item) const
{
    const std::uint64_t address = std::uint64_t(reinterpret_cast<std::uintptr_t>(&item));
    const std::uint64_t hash = address * hashFactor;
    return {std::size_t(((hash >> 32) * m_capacity) >> 32), std::uint8_t(0x80 | ((address * controlFactor) >> 57))};
}

std::size_t ProxyTable::slotOf(const BaseItem &item) const
{
    if (m_capacity == 0)
        return 0;
    const Place place = placeOf(item);
    for (std::size_t slot = place.slot;; slot = nextSlot(slot)) {
        const std::uint8_t control = m_control[slot];
        if (control == emptySlot)
            return m_capacity;
        if (control == place.control && m_proxies[slot]->item() == &item)
            return slot;
    }
}

Proxy *ProxyTable::find(const BaseItem &item) const
{
    const std::size_t slot = slotOf(item);
    return slot < m_capacity ? m_proxies[slot].get() : nullptr;
}

bool ProxyTable::insert(std::shared_ptr<Proxy> proxy)
{
    if (!proxy || !proxy->item())
        fatalError(QStringLiteral("A proxy without item was registered"));
    const BaseItem &item = *proxy->item();
    if (slotOf(item) < m_capacity)
        return false;
    if ((m_size + m_takenOut + 1) * 8 > m_capacity * 7) {
        // Mostly slots taken out: the same room, cleared of them; else half as much again.
        const std::size_t live = m_size + 1;
        rehash(live * 16 <= m_capacity * 7 ? m_capacity
                                            : std::max(capacityFor(live), m_capacity + m_capacity / 2));
    }
    const Place place = placeOf(item);
    std::size_t slot = place.slot;
    while (isFull(m_control[slot]))
        slot = nextSlot(slot);
    if (m_control[slot] == takenOut)
        --m_takenOut;
    m_control[slot] = place.control;
    m_proxies[slot] = std::move(proxy);
    ++m_size;
    return true;
}

std::shared_ptr<Proxy> ProxyTable::take(const BaseItem &item)
{
    const std::size_t slot = slotOf(item);
    if (slot >= m_capacity)
        return nullptr;
    std::shared_ptr<Proxy> taken = std::move(m_proxies[slot]);
    m_proxies[slot].reset();
    --m_size;
    // A search that reaches the slot goes on to the next one; when that is empty, it may as well stop
    // here.
    if (m_control[nextSlot(slot)] == emptySlot) {
        m_control[slot] = emptySlot;
    } else {
        m_control[slot] = takenOut;
        ++m_takenOut;
    }
    return taken;
}

void ProxyTable::clear()
{
    // Let go of the proxies only once the table is empty, so that nothing their end reaches finds them.
    auto proxies = std::move(m_proxies);
    auto control = std::move(m_control);
    m_capacity = 0;
    m_size = 0;
    m_takenOut = 0;
}

void ProxyTable::reserve(std::size_t count)
{
    const std::size_t capacity = capacityFor(std::max(count + count / 16, m_size));
    if (capacity > m_capacity)
        rehash(capacity);
}

void ProxyTable::rehash(std::size_t capacity)
{
    auto oldProxies = std::move(m_proxies);
    auto oldControl = std::move(m_control);
    const std::size_t oldCapacity = m_capacity;
    m_proxies = std::make_unique<std::shared_ptr<Proxy>[]>(capacity);
    m_control = std::make_unique<std::uint8_t[]>(capacity);
    m_capacity = capacity;
    m_takenOut = 0;
    for (std::size_t old = 0; old < oldCapacity; ++old) {
        if (!isFull(oldControl[old]))
            continue;
        const Place place = placeOf(*oldProxies[old]->item());
        std::size_t slot = place.slot;
        while (m_control[slot] != emptySlot)
            slot = nextSlot(slot);
        m_control[slot] = place.control;
        m_proxies[slot] = std::move(oldProxies[old]);
    }
}
