/*
 * Gives the attributes of a text run access by name and a comparison by value. The seven standard
 * names each stand for one optional member, and has() and remove() send any other name to the
 * custom map. A new standard attribute therefore has to be added to the name test, isEmpty(),
 * has(), remove() and the equality operator alike.
 */
#include "Text/TextAttributes.h"

const QString TextAttributes::fontName = QStringLiteral("Font");
const QString TextAttributes::foregroundColorName = QStringLiteral("ForegroundColor");
const QString TextAttributes::backgroundColorName = QStringLiteral("BackgroundColor");
const QString TextAttributes::underlineStyleName = QStringLiteral("UnderlineStyle");
const QString TextAttributes::underlineColorName = QStringLiteral("UnderlineColor");
const QString TextAttributes::paragraphStyleName = QStringLiteral("ParagraphStyle");
const QString TextAttributes::kerningName = QStringLiteral("Kerning");

// Two absent colours are equal, and so are two invalid ones, but absent and invalid differ.
// QColor's own comparison is not used because it also compares the colour model: red made from HSV
// would differ from red made from RGB.
bool sameColor(const std::optional<QColor> &a, const std::optional<QColor> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    if (a->isValid() != b->isValid())
        return false;
    // The 64-bit form keeps 16 bits per channel, so colours that differ by less than an 8-bit step
    // still count as different.
    return !a->isValid() || a->rgba64() == b->rgba64();
}

bool TextAttributes::isStandardName(const QString &name)
{
    return name == fontName || name == foregroundColorName || name == backgroundColorName
        || name == underlineStyleName || name == underlineColorName || name == paragraphStyleName
        || name == kerningName;
}

bool TextAttributes::isEmpty() const
{
    // Presence counts, not value: a kerning of 0 makes the attributes non-empty.
    return !font && !foregroundColor && !backgroundColor && !underlineStyle && !underlineColor && !paragraphStyle
        && !kerning && custom.isEmpty();
}

bool TextAttributes::has(const QString &name) const
{
    if (name == fontName)
        return font.has_value();
    if (name == foregroundColorName)
        return foregroundColor.has_value();
    if (name == backgroundColorName)
        return backgroundColor.has_value();
    if (name == underlineStyleName)
        return underlineStyle.has_value();
    if (name == underlineColorName)
        return underlineColor.has_value();
    if (name == paragraphStyleName)
        return paragraphStyle.has_value();
    if (name == kerningName)
        return kerning.has_value();
    // Reached only by names that are not standard, so a custom entry stored under a standard name
    // is not found here.
    return custom.contains(name);
}

void TextAttributes::remove(const QString &name)
{
    // Removing an attribute that is absent changes nothing.
    if (name == fontName)
        font.reset();
    else if (name == foregroundColorName)
        foregroundColor.reset();
    else if (name == backgroundColorName)
        backgroundColor.reset();
    else if (name == underlineStyleName)
        underlineStyle.reset();
    else if (name == underlineColorName)
        underlineColor.reset();
    else if (name == paragraphStyleName)
        paragraphStyle.reset();
    else if (name == kerningName)
        kerning.reset();
    else
        custom.remove(name);
}

bool operator==(const TextAttributes &a, const TextAttributes &b)
{
    // Kerning is compared exactly, with no tolerance for rounding.
    return a.font == b.font && sameColor(a.foregroundColor, b.foregroundColor)
        && sameColor(a.backgroundColor, b.backgroundColor) && a.underlineStyle == b.underlineStyle
        && sameColor(a.underlineColor, b.underlineColor) && a.paragraphStyle == b.paragraphStyle
        && a.kerning == b.kerning && a.custom == b.custom;
}
