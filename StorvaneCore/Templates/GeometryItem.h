#pragma once

// The page margins of a template, in points.
struct GeometryItem
{
    double left = 70;
    double right = 70;
    double top = 70;
    double bottom = 70;

    bool operator==(const GeometryItem &) const = default;
};
