#pragma once

#include <QString>

#include <vector>

// A tab stop of a page header or footer line: where the text after a tab stands, in points from the
// paper's left edge, and whether that text starts, is centred, or ends there.
struct DecorationTabStop
{
    enum class Alignment { left, center, right };
    double position = 0;
    Alignment alignment = Alignment::left;

    bool operator==(const DecorationTabStop &) const = default;
};

// The stored form of a line's tab stops: "position alignment" pairs parted by ";", e.g.
// "324 center;522 right". An empty string is a line without tab stops, whose tabs print as blanks.
namespace DecorationTabStops {

QString stored(const std::vector<DecorationTabStop> &stops);
// The stops in order of position; entries that cannot be read are left out.
std::vector<DecorationTabStop> parsed(const QString &stored);

} // namespace DecorationTabStops
