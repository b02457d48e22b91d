#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class BaseItem;
class Proxy;

// The registered proxies of a proxy container, found by their items: a script has a proxy per paragraph,
// so the table keeps no key beside each proxy (a proxy's item is its key and never changes) and no node
// per entry. Open addressing with linear probing over one array of proxies and one byte per slot that
// tells an empty slot, a slot whose proxy was taken out, or a few bits of the item's hash, so that a
// search reads a proxy only where those bits match.
//
// Owns the proxies it holds (shares their ownership). Inserting and taking out may move the proxies to
// other slots: nothing keeps a slot's place. Every proxy inserted must have an item. Main thread only.
class ProxyTable
{
public:
    ProxyTable() = default;
    ~ProxyTable();

    ProxyTable(const ProxyTable &) = delete;
    ProxyTable &operator=(const ProxyTable &) = delete;

    std::size_t size() const { return m_size; }
    // The slots the table has room in (held, taken out or empty).
    std::size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    // Null when the item has no proxy here.
    Proxy *find(const BaseItem &item) const;
    bool contains(const BaseItem &item) const { return find(item) != nullptr; }
    // Holds the proxy under its item; false, and nothing changed, when the item has one already.
    bool insert(std::shared_ptr<Proxy> proxy);
    // Takes the item's proxy out and answers it; null when the item has none here.
    std::shared_ptr<Proxy> take(const BaseItem &item);
    // Lets go of every proxy and of the room.
    void clear();
    // Makes room for `count` proxies at once, and a sixteenth more for the items an editor adds, so that
    // filling the table moves none of them again.
    void reserve(std::size_t count);

    // Calls `visit(const std::shared_ptr<Proxy> &)` for every proxy held, in no particular order; the
    // visit must not change the table.
    template<class Visit>
    void forEach(const Visit &visit) const
    {
        for (std::size_t slot = 0; slot < m_capacity; ++slot) {
            if (isFull(m_control[slot]))
                visit(m_proxies[slot]);
        }
    }

private:
    static constexpr std::uint8_t emptySlot = 0;
    static constexpr std::uint8_t takenOut = 1;
    static constexpr std::size_t smallest = 16;

    static bool isFull(std::uint8_t control) { return control & 0x80; }
    std::size_t nextSlot(std::size_t slot) const { return slot + 1 == m_capacity ? 0 : slot + 1; }
    // The slot where the item's search starts and the control byte of its entry.
    struct Place
    {
        std::size_t slot;
        std::uint8_t control;
    };
    Place placeOf(const BaseItem &item) const;
    // The slot of the item's proxy, or the capacity when it has none here.
    std::size_t slotOf(const BaseItem &item) const;
    // Puts every proxy into a new array of the capacity, which drops the slots of proxies taken out.
    void rehash(std::size_t capacity);
    // The fewest slots that hold `count` proxies without exceeding the load limit (never fewer than
    // `smallest`). Any count of slots serves: a search's first slot is the hash scaled to the capacity,
    // so that a long script's table need not round up to the next power of two, which left up to half
    // of a table of hundreds of thousands of slots empty beyond the load limit.
    static std::size_t capacityFor(std::size_t count);

    std::unique_ptr<std::shared_ptr<Proxy>[]> m_proxies;
    std::unique_ptr<std::uint8_t[]> m_control;
    std::size_t m_capacity = 0; // 0, or `smallest` or more
    std::size_t m_size = 0;
    std::size_t m_takenOut = 0; // slots marked taken out, which searches go past
};
