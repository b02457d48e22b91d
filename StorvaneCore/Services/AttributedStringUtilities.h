#pragma once

#include "Text/AttributedString.h"
#include "Text/TextRange.h"

#include <QString>

#include <optional>

class QPainter;
class QRectF;

// Operations on attributed strings that style, measure, recolour, serialise and export texts. Ranges
// are UTF-16 units; an absent range means the whole string. Every operation but `center` leaves its
// argument unchanged and answers a new string or a value.
namespace AttributedStringUtilities {

TextRange wholeRange(const AttributedString &string);
// Each run's text in upper case, attributes kept; runs stay aligned when the length changes (ß → SS).
AttributedString up(const AttributedString &string);
// A new paragraph style over the whole string: the alignment and, when given, the line-break mode.
AttributedString styled(const AttributedString &string, TextAlignment alignment,
                        std::optional<LineBreakMode> lineBreakMode = std::nullopt);

AttributedString with(const AttributedString &string, const Font &font, std::optional<TextRange> range = std::nullopt);
AttributedString with(const AttributedString &string, const QColor &color, std::optional<TextRange> range = std::nullopt);
inline AttributedString with(const AttributedString &string, Qt::GlobalColor color,
                             std::optional<TextRange> range = std::nullopt)
{
    return with(string, QColor(color), range);
}
// Every font inside the range at the new point size; text without a font gets the system font of that
// size. A size that makes no font (not above 0) leaves the fonts as they are.
AttributedString with(const AttributedString &string, double size, std::optional<TextRange> range = std::nullopt);

AttributedString withUnderline(const AttributedString &string, std::optional<TextRange> range = std::nullopt);
AttributedString withUnunderline(const AttributedString &string, std::optional<TextRange> range = std::nullopt);

// Every font of the family of `font` becomes the same face and size in the family of `withFont`. A run
// whose face the new family lacks is left without a font; fonts of families that are not installed,
// and all fonts when `withFont` names no family, stay as they are.
AttributedString replace(const AttributedString &string, const Font &font, const Font &withFont);

// The paragraph style at the start of the string; none for an empty string or when there is none.
std::optional<ParagraphStyle> paragraphStyle(const AttributedString &string);

bool hasCourier(const AttributedString &string); // some font of the family "Courier"
bool hasColor(const AttributedString &string);
bool hasColorOtherThanWhite(const AttributedString &string);

// The height in points of the string laid out at this width with unlimited height; the full width is
// usable. Paragraphs end at line feeds, carriage returns and paragraph separators; a final one adds an
// empty line. The empty string measures 0.
double heightForString(const AttributedString &string, double width);

// The number of characters (grapheme clusters) before a UTF-16 offset.
qsizetype characterIndex(const AttributedString &string, qsizetype utf16Offset);
IndexRange toStringRange(const AttributedString &string, TextRange attStringRange);

// Draws the string centred in a rectangle of the painter's coordinates, at x = width / 2 − the string's
// width / 2 and y = height / 2 − its height / 2; the rectangle's origin is not added (pass bounds).
void center(const AttributedString &string, QPainter &painter, const QRectF &rect);
// Draws the string from the rectangle's top left, its lines broken as heightForString breaks them at the
// rectangle's width.
void drawWrapped(const AttributedString &string, QPainter &painter, const QRectF &rect);

// Colour versions for dark paper and white text.
AttributedString darkVersion(const AttributedString &string); // unsaturated colours mirrored
AttributedString defaultColorVersion(const AttributedString &string, const QColor &color);
AttributedString removeWhite(const AttributedString &string);
AttributedString withoutColor(const AttributedString &string);
AttributedString easyDarkVersion(const AttributedString &string);

// Every run with a revision mark underlined, so that the marks show.
AttributedString withVisibleVirtualAttributes(const AttributedString &string);
// What withVisibleVirtualAttributes does to the attributes of one run.
void showVirtualAttributes(TextAttributes &attributes);

// The RTF form, as text, and back. Custom attributes (the revision marks) are not part of it.
QString toSerializedString(const AttributedString &string);
std::optional<AttributedString> toAttributedString(const QString &serialized);

// Simple markup: each run's text, cleaned and escaped, inside <u>, <b> and <i> as its attributes say.
QString toHTML(const AttributedString &string);

} // namespace AttributedStringUtilities
