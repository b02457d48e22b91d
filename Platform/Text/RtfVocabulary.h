#pragma once

#include "Text/ParagraphStyle.h"
#include "Text/TextAttributes.h"

#include <QByteArray>

#include <array>
#include <cmath>
#include <utility>

// The control words that the RTF writer and reader share, so that the two cannot drift apart.
namespace Rtf::Vocabulary {

inline constexpr std::array<std::pair<TextAlignment, const char *>, 5> alignments{{
    {TextAlignment::Left, "ql"},
    {TextAlignment::Center, "qc"},
    {TextAlignment::Right, "qr"},
    {TextAlignment::Justified, "qj"},
    {TextAlignment::Natural, "qnatural"},
}};

inline constexpr std::array<std::pair<UnderlineStyle, const char *>, 3> underlines{{
    {UnderlineStyle::Single, "ul"},
    {UnderlineStyle::Thick, "ulth"},
    {UnderlineStyle::Double, "uldb"},
}};

// Lengths are written in twips (1/20 point), font sizes in half points.
inline constexpr double twipsPerPoint = 20.0;
inline constexpr double halfPointsPerPoint = 2.0;

inline long long toTwips(double points)
{
    return std::llround(points * twipsPerPoint);
}

// First-line indent is written relative to the head indent, as RTF has it.
inline constexpr const char *firstLineIndent = "fi";
inline constexpr const char *headIndent = "li";
inline constexpr const char *tailIndent = "ri";
inline constexpr const char *spacingBefore = "sb";
inline constexpr const char *spacingAfter = "sa";
inline constexpr const char *lineSpacing = "slleading";
inline constexpr const char *kerning = "expndtw";

} // namespace Rtf::Vocabulary
