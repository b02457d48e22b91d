/*
 * Converts between UTF-16 offsets and reader-visible characters without keeping any state. Text
 * that is plain ASCII without carriage returns is answered by arithmetic, since offsets and
 * character indices are then the same number. Other text is walked from its start with Qt's
 * grapheme boundary finder, so the cost of a conversion grows with the text.
 */
#include "Text/TextUnits.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace TextUnits {
namespace {

// Printable ASCII and every ASCII control but the carriage return form one character per unit; the
// boundary finder is only needed when something else occurs.
bool isOneUnitPerCharacter(QStringView text)
{
    // A carriage return is excluded because it forms one character with a following line feed. An
    // empty text passes.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80 && c != u'\r'; });
}

// Calls `visit` with each boundary after 0 in rising order, the text's end included, until it
// returns false. The finder gives -1 once no boundary is left, which ends the loop.
template<typename Visit>
void forEachBoundary(QStringView text, Visit visit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype position = finder.toNextBoundary(); position > 0; position = finder.toNextBoundary()) {
        if (!visit(position))
            return;
    }
}

} // namespace

qsizetype characterCount(QStringView text)
{
    if (isOneUnitPerCharacter(text))
        return text.size();
    qsizetype count = 0;
    forEachBoundary(text, [&](qsizetype) {
        ++count;
        return true;
    });
    return count;
}

qsizetype utf16Offset(QStringView text, qsizetype characterIndex)
{
    if (characterIndex <= 0)
        return 0;
    if (isOneUnitPerCharacter(text))
        return std::min(characterIndex, text.size());
    // Stays at the end when the text has fewer characters than the index asks for.
    qsizetype offset = text.size();
    qsizetype passed = 0;
    // The nth boundary visited is where character n starts. With an e, a combining accent and an
    // x, boundaries come at 2 and 3, so index 1 gives offset 2.
    forEachBoundary(text, [&](qsizetype position) {
        if (++passed < characterIndex)
            return true;
        offset = position;
        return false;
    });
    return offset;
}

qsizetype characterIndex(QStringView text, qsizetype utf16Offset)
{
    const qsizetype offset = std::clamp<qsizetype>(utf16Offset, 0, text.size());
    if (isOneUnitPerCharacter(text))
        return offset;
    qsizetype count = 0;
    // A character counts once its closing boundary is at or before the offset. In the same text,
    // offset 1 gives 0 and offset 2 gives 1.
    forEachBoundary(text, [&](qsizetype position) {
        if (position > offset)
            return false;
        ++count;
        return true;
    });
    return count;
}

bool isCharacterBoundary(QStringView text, qsizetype utf16Offset)
{
    // Offsets outside the text are no boundary, unlike in the conversions above, which clamp them.
    if (utf16Offset <= 0 || utf16Offset >= text.size())
        return utf16Offset == 0 || utf16Offset == text.size();
    if (isOneUnitPerCharacter(text))
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(utf16Offset);
    return finder.isAtBoundary();
}

QList<qsizetype> characterBoundaries(QStringView text)
{
    QList<qsizetype> boundaries;
    // No text has more boundaries than units plus one, so the list never grows while it is filled.
    boundaries.reserve(text.size() + 1);
    boundaries.append(0);
    if (isOneUnitPerCharacter(text)) {
        for (qsizetype i = 1; i <= text.size(); ++i)
            boundaries.append(i);
        return boundaries;
    }
    forEachBoundary(text, [&](qsizetype position) {
        boundaries.append(position);
        return true;
    });
    return boundaries;
}

QStringList characters(QStringView text)
{
    QStringList result;
    const QList<qsizetype> boundaries = characterBoundaries(text);
    // The boundaries hold at least the 0, so this is never negative; an empty text gives an empty
    // list.
    result.reserve(boundaries.size() - 1);
    for (qsizetype i = 0; i + 1 < boundaries.size(); ++i)
        result.append(text.mid(boundaries[i], boundaries[i + 1] - boundaries[i]).toString());
    return result;
}

} // namespace TextUnits
