#pragma once

#include <QString>

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

// Orders shared by the planning entities (locations, key/value tables, pictures).
namespace PlanningSort {

// Compares by Unicode scalar values after canonical composition (NFC): not localized, case-sensitive.
// Negative, zero or positive like QString::compare.
int compareByScalars(const QString &a, const QString &b);

// The sort key of compareByScalars: the NFC form as UCS-4, so that a sort computes it once per element.
std::vector<char32_t> scalarKey(const QString &string);

// Stable sort by `order` ascending; T has `order()` (the owners' pictures).
template<class T>
std::vector<T *> sortedByOrder(std::vector<T *> objects)
{
    std::stable_sort(objects.begin(), objects.end(),
                     [](const T *a, const T *b) { return a->order() < b->order(); });
    return objects;
}

// Stable sort by `key(object)` ascending; the key is computed once per object, not per comparison.
template<class T, class KeyFunction>
std::vector<T *> sortedByKey(const std::vector<T *> &objects, KeyFunction key)
{
    using Key = std::decay_t<std::invoke_result_t<KeyFunction &, T *>>;
    std::vector<std::pair<Key, T *>> keyed;
    keyed.reserve(objects.size());
    for (T *object : objects)
        keyed.emplace_back(key(object), object);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<T *> sorted;
    sorted.reserve(keyed.size());
    for (auto &entry : keyed)
        sorted.push_back(entry.second);
    return sorted;
}

// The sort key of a creation date (T has `createdAt()`): dated objects after the undated ones, oldest first.
template<class T>
std::pair<bool, qint64> createdAtKey(const T *object)
{
    const auto date = object->createdAt();
    return {date.isValid(), date.isValid() ? date.toMSecsSinceEpoch() : 0};
}

// Sets `order` to 0, 1, 2 ... in the sequence given.
template<class T>
void renumber(const std::vector<T *> &objects)
{
    qint64 order = 0;
    for (T *object : objects)
        object->setOrder(order++);
}

} // namespace PlanningSort
