#pragma once

#include <QtGlobal>

#include <cstddef>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

class EntityDescription;
class ManagedObject;

namespace ObjectStoreInternal {

// The members of one to-many relationship of one object, kept in one bucket per entity so that a fetch
// of one entity through the relationship (the characters among the objects of a revision) visits only
// that entity's members. Order within a bucket is insertion order until a member leaves (the last
// member takes its place).
class ObjectSetStorage
{
public:
    // The members of one bucket. Most sets of a script hold one member of each entity (a speech's cue
    // and its line, a heading among a scene's children), so a single member lies in place and more in
    // an array of their own: 16 bytes where a vector took 24 and a heap block of 32 for the one.
    class Members
    {
    public:
        Members() = default;
        Members(Members &&other) noexcept
            : m_one(other.m_one)
            , m_size(std::exchange(other.m_size, 0))
            , m_capacity(std::exchange(other.m_capacity, 1))
        {
        }
        Members &operator=(Members &&other) noexcept
        {
            std::swap(m_one, other.m_one);
            std::swap(m_size, other.m_size);
            std::swap(m_capacity, other.m_capacity);
            return *this;
        }
        Members(const Members &) = delete;
        Members &operator=(const Members &) = delete;
        ~Members()
        {
            if (m_capacity > 1)
                delete[] m_many;
        }

        std::size_t size() const { return m_size; }
        ManagedObject *const *begin() const { return m_capacity > 1 ? m_many : &m_one; }
        ManagedObject *const *end() const { return begin() + m_size; }
        ManagedObject **begin() { return m_capacity > 1 ? m_many : &m_one; }
        ManagedObject **end() { return begin() + m_size; }
        ManagedObject *operator[](std::size_t index) const { return begin()[index]; }
        ManagedObject *&operator[](std::size_t index) { return begin()[index]; }
        ManagedObject *back() const { return begin()[m_size - 1]; }
        void pop_back() { --m_size; }
        void push_back(ManagedObject *member);

    private:
        union {
            ManagedObject *m_one = nullptr; // while the capacity is 1
            ManagedObject **m_many;
        };
        quint32 m_size = 0;
        quint32 m_capacity = 1;
    };

    struct Bucket
    {
        const EntityDescription *entity;
        Members members;
    };

    ObjectSetStorage() = default;
    ObjectSetStorage(ObjectSetStorage &&other) noexcept
        : m_buckets(std::exchange(other.m_buckets, nullptr))
        , m_bucketCount(std::exchange(other.m_bucketCount, 0))
        , m_bucketCapacity(std::exchange(other.m_bucketCapacity, 0))
        , m_size(std::exchange(other.m_size, 0))
    {
    }
    ObjectSetStorage &operator=(ObjectSetStorage &&other) noexcept
    {
        ObjectSetStorage taken(std::move(other));
        std::swap(m_buckets, taken.m_buckets);
        std::swap(m_bucketCount, taken.m_bucketCount);
        std::swap(m_bucketCapacity, taken.m_bucketCapacity);
        std::swap(m_size, taken.m_size);
        return *this;
    }
    ObjectSetStorage(const ObjectSetStorage &) = delete;
    ObjectSetStorage &operator=(const ObjectSetStorage &) = delete;
    ~ObjectSetStorage();

    std::span<const Bucket> buckets() const { return {m_buckets, m_bucketCount}; }
    std::size_t size() const { return m_size; }

    // Answers the member's position in its bucket.
    quint32 append(ManagedObject *member);
    // Removes the member at `position` of its entity's bucket; answers the member moved into that
    // position, or null when the removed one was the last.
    ManagedObject *removeAt(const EntityDescription &entity, quint32 position);
    // For sets without positions (many-to-many): a linear search. Answers whether it was there.
    bool removeMember(ManagedObject *member);
    bool containsMember(const ManagedObject *member) const;

private:
    Bucket &bucketFor(const EntityDescription &entity);
    // The buckets in an array of their own, grown one at a time while they are few: most sets of a
    // script hold members of one to three entities (a scene's heading, action and speeches), and the
    // whole set takes 24 bytes beside its array where a vector and a count took 32 and a doubled array.
    Bucket *m_buckets = nullptr;
    quint32 m_bucketCount = 0;
    quint32 m_bucketCapacity = 0;
    std::size_t m_size = 0;
};

// Whether `candidate` is a member. With the slot of the inverse to-one relationship this is one look at
// the candidate; without (many-to-many) a search of the candidate's bucket.
bool setContains(const ObjectSetStorage *storage, const ManagedObject *owner, int inverseToOneSlot,
                 const ManagedObject *candidate);

} // namespace ObjectStoreInternal

// A read-only view of a to-many relationship, typed to its destination class. It sees the live set:
// copy it (toVector) before changing the relationship while walking it. Iteration order is unspecified
// but stable while the set does not change.
template<class T>
class ObjectSetView
{
public:
    using Storage = ObjectStoreInternal::ObjectSetStorage;

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T *;
        using difference_type = std::ptrdiff_t;
        using pointer = T **;
        using reference = T *;

        const_iterator() = default;
        const_iterator(const Storage *storage, std::size_t bucket, std::size_t member)
            : m_storage(storage)
            , m_bucket(bucket)
            , m_member(member)
        {
            skipEmpty();
        }
        T *operator*() const { return static_cast<T *>(m_storage->buckets()[m_bucket].members[m_member]); }
        const_iterator &operator++()
        {
            ++m_member;
            skipEmpty();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator &other) const
        {
            return m_bucket == other.m_bucket && m_member == other.m_member;
        }
        bool operator!=(const const_iterator &other) const { return !(*this == other); }

    private:
        void skipEmpty()
        {
            if (!m_storage)
                return;
            const auto &buckets = m_storage->buckets();
            while (m_bucket < buckets.size() && m_member >= buckets[m_bucket].members.size()) {
                ++m_bucket;
                m_member = 0;
            }
        }
        const Storage *m_storage = nullptr;
        std::size_t m_bucket = 0;
        std::size_t m_member = 0;
    };

    ObjectSetView(const Storage *storage, const ManagedObject *owner, int inverseToOneSlot)
        : m_storage(storage)
        , m_owner(owner)
        , m_inverseToOneSlot(inverseToOneSlot)
    {
    }

    std::size_t size() const { return m_storage ? m_storage->size() : 0; }
    bool isEmpty() const { return size() == 0; }
    bool contains(const ManagedObject *object) const
    {
        return ObjectStoreInternal::setContains(m_storage, m_owner, m_inverseToOneSlot, object);
    }
    const_iterator begin() const { return m_storage ? const_iterator(m_storage, 0, 0) : const_iterator(); }
    const_iterator end() const
    {
        return m_storage ? const_iterator(m_storage, m_storage->buckets().size(), 0) : const_iterator();
    }
    std::vector<T *> toVector() const { return std::vector<T *>(begin(), end()); }

private:
    const Storage *m_storage;
    const ManagedObject *m_owner;
    int m_inverseToOneSlot;
};
