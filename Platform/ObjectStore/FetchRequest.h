#pragma once

#include "ObjectStore/Predicate.h"

#include <QString>

#include <vector>

// Orders fetch results by the value at a key path; nil comes before every value. Strings compare by
// their UTF-16 code units, numbers numerically, dates in time, objects by their objectId.
struct SortDescriptor
{
    QString keyPath;
    bool ascending = true;
};

// What to fetch: the objects of an entity and of all its sub-entities, optionally filtered, sorted and
// limited. Without sort descriptors the order is unspecified but stable while nothing changes.
class FetchRequest
{
public:
    explicit FetchRequest(const QString &entityName)
        : m_entityName(entityName)
    {
    }

    QString entityName() const { return m_entityName; }
    const Predicate &predicate() const { return m_predicate; }
    void setPredicate(const Predicate &predicate) { m_predicate = predicate; }
    const std::vector<SortDescriptor> &sortDescriptors() const { return m_sortDescriptors; }
    void setSortDescriptors(const std::vector<SortDescriptor> &descriptors) { m_sortDescriptors = descriptors; }
    // 0: no limit.
    int fetchLimit() const { return m_fetchLimit; }
    void setFetchLimit(int limit) { m_fetchLimit = limit < 0 ? 0 : limit; }

private:
    QString m_entityName;
    Predicate m_predicate;
    std::vector<SortDescriptor> m_sortDescriptors;
    int m_fetchLimit = 0;
};

// A fetch request typed to an entity class (what Class::fetchRequest() answers); ObjectContext::fetch
// answers objects of that class.
template<class T>
class TypedFetchRequest : public FetchRequest
{
public:
    explicit TypedFetchRequest(const QString &entityName)
        : FetchRequest(entityName)
    {
    }
};
