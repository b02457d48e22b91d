#pragma once

#include "Text/AttributedString.h"

#include <initializer_list>
#include <utility>

namespace TextFixtures {

// Builds a string from pieces of text with their attributes.
inline AttributedString make(std::initializer_list<std::pair<QString, TextAttributes>> pieces)
{
    MutableAttributedString result;
    for (const auto &[text, attributes] : pieces)
        result.append(AttributedString(text, attributes));
    return result;
}

} // namespace TextFixtures
