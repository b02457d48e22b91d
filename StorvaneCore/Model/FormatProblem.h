#pragma once

#include "Services/LocalizedString.h"

#include <QtGlobal>

// A formatting problem of an item's text as the format check reports it: the key of its message, and the
// stretch of the text it concerns, in characters (an empty stretch at 0 for a problem of the whole item).
struct FormatProblem
{
    LocalizedString key;
    qsizetype start = 0;
    qsizetype length = 0;

    friend bool operator==(const FormatProblem &a, const FormatProblem &b)
    {
        return a.key == b.key && a.start == b.start && a.length == b.length;
    }
};
