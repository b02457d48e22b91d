#pragma once

#include "Text/TextRange.h"

#include <QSet>

#include <initializer_list>

// The ranges as a set, as the spell checking answers the typos of a text.
inline QSet<TextRange> rangeSet(std::initializer_list<TextRange> list)
{
    return QSet<TextRange>(list.begin(), list.end());
}
