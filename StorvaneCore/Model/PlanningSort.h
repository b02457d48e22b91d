#pragma once

#include <QString>

#include <algorithm>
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

// Sets `order` to 0, 1, 2 ... in the sequence given.
template<class T>
void renumber(const std::vector<T *> &objects)
{
    qint64 order = 0;
    for (T *object : objects)
        object->setOrder(order++);
}

} // namespace PlanningSort
