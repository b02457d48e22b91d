/*
 * Derives new attributed strings from existing ones and answers questions about their runs. The
 * changing operations, apart from upper-casing, go through the local helper modified, which copies
 * the string, lets a callback edit the attributes in the range and returns the copy. The queries
 * on fonts and colours walk the runs and stop at the first match. The last functions turn text
 * into RTF or simple markup and read RTF back. No state is kept between calls, so they can be made
 * in any order.
 */
#include "Services/AttributedStringUtilities.h"
#include "Services/Constants.h"

#include "Services/StringUtilities.h"
#include "Text/Rtf.h"
#include "Text/TextUnits.h"

#include <QColor>

#include <cmath>

namespace AttributedStringUtilities {
namespace {

// The callback receives only the attributes, not their position, so a change that depends on the
// place in the text has to be expressed through the range.
AttributedString modified(const AttributedString &string, std::optional<TextRange> range,
                          const std::function<void(TextAttributes &)> &change)
{
    MutableAttributedString copy(string);
    copy.modifyAttributes(range.value_or(string.wholeRange()), change);
    return copy;
}

AttributedString modified(const AttributedString &string, const std::function<void(TextAttributes &)> &change)
{
    return modified(string, std::nullopt, change);
}

// Compares all four 16-bit components, alpha included: a half-transparent black is not Qt::black
// here. An absent or invalid colour matches nothing.
bool isColor(const std::optional<QColor> &color, Qt::GlobalColor which)
{
    return color && color->isValid() && color->rgba64() == QColor(which).rgba64();
}

// Black becomes white, greys are mirrored, coloured colours stay.
void mirrorUnsaturated(std::optional<QColor> &color)
{
    if (!color || !color->isValid())
        return;
    const QColor rgb = color->toRgb();
    // Saturation below a tenth counts as grey, so slightly tinted greys are mirrored too: 200,
    // 200, 190 (of 255) has saturation 0.05 and becomes 55, 55, 65.
    if (rgb.hsvSaturationF() >= 0.1f)
        return;
    const QRgba64 value = rgb.rgba64();
    // Alpha is set to full whatever it was, so a mirrored colour is always opaque.
    color = QColor(QRgba64::fromRgba64(65535 - value.red(), 65535 - value.green(), 65535 - value.blue(), 65535));
}

} // namespace

TextRange wholeRange(const AttributedString &string)
{
    return string.wholeRange();
}

AttributedString up(const AttributedString &string)
{
    return string.upperCased();
}

AttributedString styled(const AttributedString &string, TextAlignment alignment, std::optional<LineBreakMode> lineBreakMode)
{
    // Starts from a default style, not from the one in the text, so other paragraph settings the
    // string had are replaced rather than merged.
    ParagraphStyle style;
    style.alignment = alignment;
    if (lineBreakMode)
        style.lineBreakMode = *lineBreakMode;
    return modified(string, [&](TextAttributes &attributes) { attributes.paragraphStyle = style; });
}

AttributedString with(const AttributedString &string, const Font &font, std::optional<TextRange> range)
{
    return modified(string, range, [&](TextAttributes &attributes) { attributes.font = font; });
}

AttributedString with(const AttributedString &string, const QColor &color, std::optional<TextRange> range)
{
    return modified(string, range, [&](TextAttributes &attributes) { attributes.foregroundColor = color; });
}

AttributedString with(const AttributedString &string, double size, std::optional<TextRange> range)
{
    return modified(string, range, [&](TextAttributes &attributes) {
        // Written as a negation so that NaN is caught as well, since every comparison with NaN is
        // false. Infinity passes that test and needs the second one.
        if (!(size > 0) || !std::isfinite(size))
            return;
        // An existing font changes only its point size; family and face stay.
        if (attributes.font)
            attributes.font->pointSize = size;
        else
            attributes.font = Font::systemFont(size);
    });
}

AttributedString withUnderline(const AttributedString &string, std::optional<TextRange> range)
{
    return modified(string, range, [](TextAttributes &attributes) { StringUtilities::setUnderline(true, attributes); });
}

AttributedString withUnunderline(const AttributedString &string, std::optional<TextRange> range)
{
    return modified(string, range, [](TextAttributes &attributes) { StringUtilities::setUnderline(false, attributes); });
}

AttributedString replace(const AttributedString &string, const Font &font, const Font &withFont)
{
    // Without a target family there is nothing to change to, so the string is returned before any
    // run is touched.
    if (withFont.family.isEmpty())
        return string;
    return modified(string, [&](TextAttributes &attributes) {
        // Only the family of the searched font is compared; its size and face play no part in the
        // match.
        if (!attributes.font || attributes.font->family != font.family || !attributes.font->hasFace())
            return;
        // Starts from the run's own font, so size, bold and italic carry over and only the family
        // differs.
        Font replacement = *attributes.font;
        replacement.family = withFont.family;
        // Cleared first and set again only when the new family has the face, so a matching run
        // never keeps its old font.
        attributes.font.reset();
        if (replacement.hasFace())
            attributes.font = replacement;
    });
}

std::optional<ParagraphStyle> paragraphStyle(const AttributedString &string)
{
    // Position 0 exists only in a string with text, so the empty string is answered before
    // attributesAt is asked.
    if (string.isEmpty())
        return std::nullopt;
    return string.attributesAt(0).paragraphStyle;
}

bool hasCourier(const AttributedString &string)
{
    // Held in a local so that begin and end belong to the same list.
    const QList<AttributedString::Run> runs = string.runs();
    return std::any_of(runs.begin(), runs.end(), [](const AttributedString::Run &run) {
        return run.attributes.font && run.attributes.font->family == QLatin1String("Courier");
    });
}

// Any colour that is set counts, even black; only its presence is tested.
bool hasColor(const AttributedString &string)
{
    const QList<AttributedString::Run> runs = string.runs();
    return std::any_of(runs.begin(), runs.end(),
                       [](const AttributedString::Run &run) { return run.attributes.foregroundColor.has_value(); });
}

// Text without a colour does not count. A translucent white does, because isColor compares alpha
// too.
bool hasColorOtherThanWhite(const AttributedString &string)
{
    const QList<AttributedString::Run> runs = string.runs();
    return std::any_of(runs.begin(), runs.end(), [](const AttributedString::Run &run) {
        return run.attributes.foregroundColor && !isColor(run.attributes.foregroundColor, Qt::white);
    });
}

qsizetype characterIndex(const AttributedString &string, qsizetype utf16Offset)
{
    return TextUnits::characterIndex(string.string(), utf16Offset);
}

IndexRange toStringRange(const AttributedString &string, TextRange attStringRange)
{
    // The upper bound is clamped from lower, not from 0, so the result is never reversed. In a
    // string of length 10, the range 8 to 13 gives 8 to 10, and 12 to 15 gives the empty range 10
    // to 10.
    const qsizetype lower = std::clamp<qsizetype>(attStringRange.location, 0, string.length());
    const qsizetype upper = std::clamp<qsizetype>(attStringRange.end(), lower, string.length());
    return {lower, upper};
}

AttributedString darkVersion(const AttributedString &string)
{
    // Runs without a colour stay without one, so plain text does not turn white here;
    // easyDarkVersion does that for strings with no colour at all.
    return modified(string, [](TextAttributes &attributes) {
        mirrorUnsaturated(attributes.foregroundColor);
        mirrorUnsaturated(attributes.underlineColor);
    });
}

AttributedString defaultColorVersion(const AttributedString &string, const QColor &color)
{
    return modified(string, [&](TextAttributes &attributes) {
        // Text changes only where it is exactly opaque black, whereas an underline colour is
        // replaced whatever it was. Text with no colour set is left alone.
        if (isColor(attributes.foregroundColor, Qt::black))
            attributes.foregroundColor = color;
        if (attributes.underlineColor)
            attributes.underlineColor = color;
    });
}

AttributedString removeWhite(const AttributedString &string)
{
    return modified(string, [](TextAttributes &attributes) {
        // Resetting leaves the run with no colour at all, which hasColor then reports as
        // uncoloured.
        if (isColor(attributes.foregroundColor, Qt::white))
            attributes.foregroundColor.reset();
    });
}

AttributedString withoutColor(const AttributedString &string)
{
    // Underline colours are kept; only the text colour goes.
    return modified(string, [](TextAttributes &attributes) { attributes.foregroundColor.reset(); });
}

AttributedString easyDarkVersion(const AttributedString &string)
{
    // All or nothing: one coloured run is enough for the whole string to come back unchanged.
    if (hasColor(string))
        return string;
    return with(string, QColor(Qt::white));
}

AttributedString withVisibleVirtualAttributes(const AttributedString &string)
{
    return modified(string, showVirtualAttributes);
}

void showVirtualAttributes(TextAttributes &attributes)
{
    // Only the presence of the mark matters, not its value. Runs without it keep whatever
    // underline they have.
    if (attributes.custom.contains(revisionAttribute))
        StringUtilities::setUnderline(true, attributes);
}

QString toSerializedString(const AttributedString &string)
{
    return QString::fromUtf8(Rtf::write(string));
}

std::optional<AttributedString> toAttributedString(const QString &serialized)
{
    auto result = Rtf::read(serialized.toUtf8());
    // The value is moved out only after the test; a failed read becomes none.
    if (result)
        return std::move(result).value();
    return std::nullopt;
}

QString toHTML(const AttributedString &string)
{
    QString result;
    for (const AttributedString::Run &run : string.runs()) {
        QString opening;
        QString closing;
        // Opening tags are appended and closing tags prepended, so they nest properly: an
        // underlined bold run opens u then b, and closes b then u.
        if (run.attributes.underlineStyle) {
            opening += QStringLiteral("<u>");
            closing.prepend(QStringLiteral("</u>"));
        }
        if (const auto &font = run.attributes.font) {
            if (font->bold) {
                opening += QStringLiteral("<b>");
                closing.prepend(QStringLiteral("</b>"));
            }
            if (font->italic) {
                opening += QStringLiteral("<i>");
                closing.prepend(QStringLiteral("</i>"));
            }
        }
        const QString text = string.string().mid(run.range.location, run.range.length);
        // Only the text is escaped, before the tags are joined to it; escaping the joined string
        // would turn the tags into visible text.
        result += opening + StringUtilities::xmlSafe(StringUtilities::clean(text)) + closing;
    }
    return result;
}

} // namespace AttributedStringUtilities
