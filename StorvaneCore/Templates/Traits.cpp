/*
 * Turns a template item's settings into the style of a paragraph and converts alignment names to
 * and from their indexes. traits() is the path that fills the item's cache; the constructor uses a
 * filled cache but only reads it. Derivation sets the plain fields first and then passes bold and
 * italic on to the font. Text gets its share of the result through characterTraits().
 */
#include "Templates/Traits.h"

#include "Templates/TemplateItem.h"
#include "Services/Constants.h"
#include "Services/StringUtilities.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {

constexpr double fallbackPointSize = 11; // a template item without a size, and the book and script fallbacks
constexpr double maximumPointSize = 24;
constexpr double pointsPerInch = 72;

// The position of a name is the stored alignment index, so the order must stay. The array is built
// on the first call.
const std::array<QString, 4> &alignmentNames()
{
    static const std::array<QString, 4> names{QStringLiteral("left"), QStringLiteral("center"),
                                              QStringLiteral("right"), QStringLiteral("justified")};
    return names;
}

} // namespace

const QString &Traits::alignmentName(int index)
{
    // Out-of-range indexes land on the nearest end: -1 gives "left", 7 gives "justified".
    return alignmentNames().at(size_t(std::clamp(index, 0, 3)));
}

int Traits::alignmentIndex(const QString &name)
{
    const auto &names = alignmentNames();
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? 0 : int(found - names.begin());
}

Traits::Traits(const TemplateItem &templateItem, bool isBook)
{
    // Cached traits are taken whole, so isBook has no effect on them.
    if (templateItem.cachedTraits) {
        *this = *templateItem.cachedTraits;
        return;
    }

    alignment = alignmentIndex(templateItem.alignment.value_or(QStringLiteral("left")));

    // A size counts only along with a font name: 30 is cut to 24, a missing size becomes 11, and a
    // size without a font is ignored in favour of 11.
    if (templateItem.font && !templateItem.font->isEmpty()) {
        font.family = *templateItem.font;
        font.pointSize = templateItem.fontSize ? std::min(double(*templateItem.fontSize), maximumPointSize)
                                               : fallbackPointSize;
    } else {
        font.family = defaultCourier(isBook);
        font.pointSize = fallbackPointSize;
    }

    // Bold and italic must be set before the final statement, which copies them into the font.
    bold = templateItem.styles.contains(QLatin1String("bold"));
    italic = templateItem.styles.contains(QLatin1String("italic"));
    underlined = templateItem.styles.contains(QLatin1String("underlined"));

    uppercased = templateItem.uppercased;
    spacing = int(templateItem.spacing);
    color = templateItem.color;

    // Indents are scaled by 72, so 1.5 becomes 108, while the spaces before and after are taken
    // unscaled.
    left = templateItem.left ? double(*templateItem.left) * pointsPerInch : 0;
    right = templateItem.right ? double(*templateItem.right) * pointsPerInch : 0;
    spaceBefore = templateItem.spaceBefore;
    spaceAfter = templateItem.spaceAfter;

    *this = traitsWithUpdatedFontFromBoldAndItalics();
}

Traits Traits::traits(TemplateItem &templateItem, bool isBook)
{
    // The cache is empty here, so the constructor derives from the fields instead of copying.
    if (!templateItem.cachedTraits)
        templateItem.cachedTraits = Traits(templateItem, isBook);
    return *templateItem.cachedTraits;
}

QString Traits::description() const
{
    auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    const QString fontText = QStringLiteral("%1 %2pt%3%4")
                                 .arg(font.family.isEmpty() ? QStringLiteral("(system)") : font.family)
                                 .arg(font.pointSize)
                                 .arg(font.bold ? QStringLiteral(" bold") : QString())
                                 .arg(font.italic ? QStringLiteral(" italic") : QString());
    // Each arg() fills the lowest-numbered marker left, and the call with four strings fills %4 to
    // %7, so the calls must follow the marker order.
    return QStringLiteral("F: %1\nS: %2\nAlignment: %3 \nB: %4 \nI: %5 \nU: %6 \nC: %7 \nSpaceBefore: %8\nLeft: %9\n"
                          "Right: %10\n")
        .arg(fontText)
        .arg(spacing)
        .arg(alignment)
        .arg(flag(bold), flag(italic), flag(underlined), color.name(QColor::HexArgb))
        .arg(spaceBefore)
        .arg(left)
        .arg(right);
}

Traits Traits::traitsWithUpdatedFontFromBoldAndItalics() const
{
    Traits result = *this;
    if (!result.font.family.isEmpty()) {
        result.font.bold = bold;
        result.font.italic = italic;
    }
    return result;
}

StringUtilities::CharacterTraits Traits::characterTraits() const
{
    StringUtilities::CharacterTraits character;
    character.font = font;
    character.color = color;
    character.bold = bold;
    character.italic = italic;
    character.underlined = underlined;
    return character;
}
