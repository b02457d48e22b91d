#pragma once

#include <QVariant>

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

class AttributeDescription;
class FetchRequest;
class ManagedObject;
class ObjectModel;

namespace ObjectStoreInternal {

class ObjectGraph;

// Runs fetch requests over the objects in memory. A request whose predicate requires a to-one
// relationship to equal an object ("revision == %@", also as one term of an AND) starts from that
// object's side of the relationship (its inverse set, limited to the fetched entity's kinds) instead of
// visiting every object of the entity. Over a store read on demand, the other requests start from the
// stored rows (narrowed in SQL by the predicate's equality terms) and the objects changed since the
// last save; every candidate is then judged in memory, firing what the predicate reads.
class FetchEngine
{
public:
    FetchEngine(const ObjectModel &model, ObjectGraph &graph);

    std::vector<ManagedObject *> fetch(const FetchRequest &request) const;
    std::size_t count(const FetchRequest &request) const;
    // What fetch() answers, each object with its value of the attribute, less the objects whose value
    // `where` (when set) refuses. A fault among them stays one when the store's rows gave its value (the
    // rows read for the fetch also read the attribute's column); one reached otherwise is fired. A stored
    // row whose value is refused never becomes an object.
    using ValueFilter = std::function<bool(const QVariant &)>;
    std::vector<std::pair<ManagedObject *, QVariant>> fetchValues(const FetchRequest &request,
                                                                  const AttributeDescription &attribute,
                                                                  const ValueFilter &where) const;

private:
    // Unsorted: the sort keys are still checked, and a fetch limit still applies, but the objects stay
    // in the order they were found; enough for counting.
    enum class Order { Sorted, Unsorted };
    // The attribute fetchValues reads, its filter, and the stored values the rows gave for objects that
    // were faults then.
    struct ValueRequest
    {
        const AttributeDescription *attribute = nullptr;
        const ValueFilter *where = nullptr;
        std::unordered_map<const ManagedObject *, QVariant> stored;
    };
    std::vector<ManagedObject *> collect(const FetchRequest &request, Order order, ValueRequest *values = nullptr) const;

    const ObjectModel &m_model;
    ObjectGraph &m_graph;
};

} // namespace ObjectStoreInternal
