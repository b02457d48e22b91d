/*
 * Keeps the members of a to-many relationship grouped by entity and answers whether an object is
 * among them. Each change goes through bucketFor(), which finds or makes the entity's bucket, and
 * then edits that bucket and the set's total together. Removal fills the gap with the bucket's
 * last member, so a position answered by append() stays right only while the caller records the
 * moves that removeAt() reports.
 */
#include "ObjectStore/ObjectSet.h"

#include "ObjectStore/Internal/ObjectAccess.h"
#include "ObjectStore/ManagedObject.h"

#include <algorithm>
#include <memory>
#include <new>
#include <span>

namespace ObjectStoreInternal {

void ObjectSetStorage::Members::push_back(ManagedObject *member)
{
    if (m_size == m_capacity) {
        // At capacity 1 the sole pointer lies in m_one, which shares its bytes with m_many: it
        // must be copied out before m_many is assigned, and there is no array to delete.
        const quint32 capacity = m_capacity * 2;
        auto *grown = new ManagedObject *[capacity];
        std::copy(begin(), end(), grown);
        if (m_capacity > 1)
            delete[] m_many;
        m_many = grown;
        m_capacity = capacity;
    }
    begin()[m_size++] = member;
}

ObjectSetStorage::~ObjectSetStorage()
{
    std::destroy_n(m_buckets, m_bucketCount);
    ::operator delete(m_buckets);
}

ObjectSetStorage::Bucket &ObjectSetStorage::bucketFor(const EntityDescription &entity)
{
    for (Bucket &bucket : std::span(m_buckets, m_bucketCount))
        if (bucket.entity == &entity)
            return bucket;
    if (m_bucketCount == m_bucketCapacity) {
        constexpr quint32 fewBuckets = 4;
        // The capacity runs 0, 1, 2, 3, 4, then 8.
        const quint32 capacity = m_bucketCapacity < fewBuckets ? m_bucketCapacity + 1 : m_bucketCapacity * 2;
        auto *grown = static_cast<Bucket *>(::operator new(sizeof(Bucket) * capacity));
        // Moving resets each old Members to capacity 1, so destroying the old buckets frees none
        // of the arrays that the new ones took over.
        std::uninitialized_move_n(m_buckets, m_bucketCount, grown);
        std::destroy_n(m_buckets, m_bucketCount);
        ::operator delete(m_buckets);
        m_buckets = grown;
        m_bucketCapacity = capacity;
    }
    Bucket *bucket = ::new (m_buckets + m_bucketCount) Bucket{&entity, Members()};
    ++m_bucketCount;
    return *bucket;
}

quint32 ObjectSetStorage::append(ManagedObject *member)
{
    Bucket &bucket = bucketFor(member->entity());
    bucket.members.push_back(member);
    ++m_size;
    return quint32(bucket.members.size() - 1);
}

ManagedObject *ObjectSetStorage::removeAt(const EntityDescription &entity, quint32 position)
{
    Bucket &bucket = bucketFor(entity);
    Q_ASSERT(position < bucket.members.size());
    --m_size;
    ManagedObject *last = bucket.members.back();
    bucket.members.pop_back();
    // Of three members, removing position 2 leaves a size of 2, so nothing moved; removing
    // position 0 puts the former last member there.
    if (position == bucket.members.size())
        return nullptr;
    bucket.members[position] = last;
    return last;
}

bool ObjectSetStorage::removeMember(ManagedObject *member)
{
    Bucket &bucket = bucketFor(member->entity());
    const auto found = std::find(bucket.members.begin(), bucket.members.end(), member);
    if (found == bucket.members.end())
        return false;
    *found = bucket.members.back();
    bucket.members.pop_back();
    --m_size;
    return true;
}

bool ObjectSetStorage::containsMember(const ManagedObject *member) const
{
    // Does not use bucketFor(), which would add an empty bucket for an entity not yet in the set.
    for (const Bucket &bucket : buckets())
        if (bucket.entity == &member->entity())
            return std::find(bucket.members.begin(), bucket.members.end(), member) != bucket.members.end();
    return false;
}

} // namespace ObjectStoreInternal

namespace ObjectStoreInternal {

bool setContains(const ObjectSetStorage *storage, const ManagedObject *owner, int inverseToOneSlot,
                 const ManagedObject *candidate)
{
    if (!storage || !candidate)
        return false;
    if (inverseToOneSlot >= 0)
        return ManagedObjectAccess::toOneTarget(*candidate, inverseToOneSlot) == owner;
    return storage->containsMember(candidate);
}

} // namespace ObjectStoreInternal
