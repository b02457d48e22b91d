#pragma once

#include "Text/AttributedString.h"
#include "Text/TextRange.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Operations on plain strings shared by the whole system: ranges and counts, cleaning and escaping for
// export, attributed strings in a document's fonts, the punctuation checks of script items and the
// placeholders of the example documents. "Characters" are grapheme clusters (see TextUnits); offsets
// count characters unless they are said to be UTF-16 units. No operation changes its argument.
namespace StringUtilities {

// Ranges and counts.
TextRange whole(const QString &string);   // 0 over the number of characters
TextRange whole16(const QString &string); // 0 over the number of UTF-16 units
IndexRange wholeAsIndexRange(const QString &string);
qsizetype length(const QString &string); // characters
// The number of characters before a string index (a UTF-16 position).
qsizetype toInt(const QString &string, qsizetype index);
// An empty range at the UTF-16 offset where the character with this index starts; an index past the
// end gives the end.
TextRange utf16Location(const QString &string, qsizetype characterIndex);
QStringList toArray(const QString &string);
QString firstLine(const QString &string); // the text before the first line feed
QString firstWord(const QString &string); // the text before the first blank
QString times(const QString &string, int n);
QString canonized(const QString &string); // blanks and tabs trimmed, upper case
// "0x" and the hexadecimal address, as a raw pointer prints; "nil" for none.
QString pointer(const void *object);

// Attributed strings over the whole text.
AttributedString attributed(const QString &string);
// The font of that family, or the system font when no such family is installed.
MutableAttributedString attributedString(const QString &string, const QString &name, double size, const QColor &color);
// "Charter" for a book, "Courier New" for a script.
MutableAttributedString courier(const QString &string, bool isBook, double size, const QColor &color);
MutableAttributedString attributedString(const QString &string, const Font &font, const QColor &color);
// `weight` on the OpenType scale (400 regular, 700 bold); the font is bold from 600 (semibold) on.
MutableAttributedString attributedStringWithSystemFont(const QString &string, double size, int weight, const QColor &color);
MutableAttributedString attributedStringWithSystemBold(const QString &string, double size, const QColor &color, double kern);

// The character fields of a paragraph style that `with` applies.
struct CharacterTraits
{
    Font font;
    QColor color; // none when invalid
    bool bold = false;
    bool italic = false;
    bool underlined = false;
};
MutableAttributedString with(const QString &string, const CharacterTraits &traits);

// With the flag, a single black underline over the whole string; without it, no underline at all.
void applyUnderline(bool underline, MutableAttributedString &to);
// The same for one run's attributes.
void setUnderline(bool underline, TextAttributes &attributes);

// Cleaning and escaping.
QString clean(const QString &string);   // without ASCII control characters (0 to 31)
QString xmlSafe(const QString &string); // & " ' > < as entities
QString html(const QString &string);    // & and < as entities
// Whether every word of `wordsDefinedIn` occurs, ignoring case, inside some word of the string.
bool contains(const QString &string, const QString &wordsDefinedIn);

// Format problems: the character offset of the full stop or comma that misses its following blank,
// plus 2 (the blank belongs at the result minus 1), or none.
std::optional<qsizetype> wrongDot(const QString &string);
std::optional<qsizetype> wrongComma(const QString &string);

// Placeholders "#{name}" of the example documents. `localizedText` answers the localized text of a key
// as the string tables give it, "¿" + key + "?" when there is none.
using LocalizedText = std::function<QString(const QString &key)>;

struct PlaceholderReplacement
{
    QString text;
    TextRange range; // of the placeholder in the string, UTF-16 units
};

// The first placeholder with a non-empty name: its text and where it stands.
std::optional<PlaceholderReplacement> replacePlaceHolders(const QString &string, const LocalizedText &localizedText);
// A copy with every placeholder replaced, also those that replacement texts bring in.
QString replacePlaceHolders2(const QString &string, const LocalizedText &localizedText);

} // namespace StringUtilities
