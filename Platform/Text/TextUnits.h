#pragma once

#include <QList>
#include <QStringList>
#include <QStringView>

// The one place where text is counted in characters. A character is what a reader sees as one:
// a grapheme cluster, such as a letter with its combining marks, an emoji sequence joined by ZWJ, or
// a carriage return followed by a line feed. Ranges on attributed strings stay in UTF-16 units; every
// conversion between the two goes through these functions.
namespace TextUnits {

qsizetype characterCount(QStringView text);

// The UTF-16 offset of the boundary before the character with this index. An index at or past the
// end gives the end; a negative one gives 0.
qsizetype utf16Offset(QStringView text, qsizetype characterIndex);

// The number of characters that lie wholly before a UTF-16 offset; an offset inside a character
// counts that character as not yet reached. Offsets are clamped to the text.
qsizetype characterIndex(QStringView text, qsizetype utf16Offset);

// Whether a UTF-16 offset lies between two characters (0 and the end always do).
bool isCharacterBoundary(QStringView text, qsizetype utf16Offset);

// The UTF-16 offsets at which characters start, followed by the text's length (so n characters give
// n + 1 entries, and the empty text gives { 0 }).
QList<qsizetype> characterBoundaries(QStringView text);

// The characters in order, each as its own string.
QStringList characters(QStringView text);

// Whether the character ends a line: a line feed, a carriage return, or a line or paragraph separator.
inline bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace TextUnits
