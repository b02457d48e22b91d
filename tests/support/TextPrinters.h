#pragma once

#include "Text/AttributedString.h"

#include <ostream>

// GoogleTest printers for the text types, so that a failing comparison shows text and runs.

inline void PrintTo(const AttributedString &value, std::ostream *out)
{
    *out << '\n' << value.debugDescription().toStdString();
}

inline void PrintTo(const MutableAttributedString &value, std::ostream *out)
{
    PrintTo(static_cast<const AttributedString &>(value), out);
}

inline void PrintTo(const TextRange &value, std::ostream *out)
{
    *out << '{' << value.location << ", " << value.length << '}';
}

inline void PrintTo(const Font &value, std::ostream *out)
{
    *out << value.family.toStdString() << ' ' << value.pointSize << (value.bold ? " bold" : "")
         << (value.italic ? " italic" : "");
}
