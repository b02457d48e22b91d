/*
 * Builds normalised sort keys and compares strings by them, independent of the locale.
 */
#include "Model/PlanningSort.h"

#include <QList>

namespace PlanningSort {

std::vector<char32_t> scalarKey(const QString &string)
{
    // Composing first makes "e" plus a combining acute equal to the single letter; UCS-4 keeps
    // surrogate pairs from disturbing the order.
    const QList<uint> scalars = string.normalized(QString::NormalizationForm_C).toUcs4();
    return std::vector<char32_t>(scalars.begin(), scalars.end());
}

int compareByScalars(const QString &a, const QString &b)
{
    const std::vector<char32_t> left = scalarKey(a);
    const std::vector<char32_t> right = scalarKey(b);
    if (std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end()))
        return -1;
    return left == right ? 0 : 1;
}

} // namespace PlanningSort
