#pragma once

#include <QtGlobal>

// A stretch of a string in UTF-16 units (QString indices), as attributed strings count.
struct TextRange
{
    qsizetype location = 0;
    qsizetype length = 0;

    qsizetype end() const { return location + length; }
    bool contains(qsizetype index) const { return index >= location && index < end(); }

    friend bool operator==(const TextRange &a, const TextRange &b)
    {
        return a.location == b.location && a.length == b.length;
    }
    friend bool operator!=(const TextRange &a, const TextRange &b) { return !(a == b); }
};

// The positions of a string from `lower` up to, not including, `upper`, in UTF-16 units.
struct IndexRange
{
    qsizetype lower = 0;
    qsizetype upper = 0;

    friend bool operator==(const IndexRange &a, const IndexRange &b)
    {
        return a.lower == b.lower && a.upper == b.upper;
    }
    friend bool operator!=(const IndexRange &a, const IndexRange &b) { return !(a == b); }
};
