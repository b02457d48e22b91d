/*
 * Converts tab stops to text and back; writing and reading share one table of alignment names, and
 * reading drops bad entries and sorts the rest.
 */
#include "Model/DecorationTabStops.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Must keep the order of the Alignment enumerators: the enum value indexes this array when
// writing, and the found index becomes the enum value when reading.
constexpr std::array<const char *, 3> alignmentNames{"left", "center", "right"};

} // namespace

namespace DecorationTabStops {

QString stored(const std::vector<DecorationTabStop> &stops)
{
    QStringList entries;
    for (const DecorationTabStop &stop : stops)
        entries << QStringLiteral("%1 %2").arg(stop.position).arg(
            QLatin1String(alignmentNames[std::size_t(stop.alignment)]));
    return entries.join(u';');
}

std::vector<DecorationTabStop> parsed(const QString &stored)
{
    std::vector<DecorationTabStop> stops;
    for (const QString &entry : stored.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(u' ', Qt::SkipEmptyParts);
        if (parts.size() != 2)
            continue;
        bool ok = false;
        const double position = parts[0].toDouble(&ok);
        const auto name = std::find(alignmentNames.begin(), alignmentNames.end(), parts[1]);
        // "nan" and "inf" parse as numbers, so finiteness is checked too; a NaN position would
        // also break the ordering the sort relies on.
        if (!ok || !std::isfinite(position) || position < 0 || name == alignmentNames.end())
            continue;
        stops.push_back({position, DecorationTabStop::Alignment(name - alignmentNames.begin())});
    }
    // Stops at the same position keep their stored order.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const DecorationTabStop &a, const DecorationTabStop &b) { return a.position < b.position; });
    return stops;
}

} // namespace DecorationTabStops
