/*
 * Picks the quote characters for a document's chosen style out of one fixed table and decides
 * whether a typed quote opens or closes. An index, whether passed in or read from the controller's
 * metadata, goes through validIndex, and style turns it into the table row that quotes and
 * shouldOpen work from.
 */
#include "Editor/Quotes.h"

#include "Editor/EditorController.h"

#include "Text/TextUnits.h"

#include <array>

namespace {

constexpr int stylesPerKind = 7;

// Opening and closing quote per row: the double-quote styles, then the single-quote styles.
const std::array<QString, 2 * stylesPerKind> &table()
{
    static const std::array<QString, 2 * stylesPerKind> rows = {
        QStringLiteral("\u0022\u0022"), QStringLiteral("\u201D\u201D"), QStringLiteral("\u201C\u201D"),
        QStringLiteral("\u00AB\u00BB"), QStringLiteral("\u00BB\u00AB"), QStringLiteral("\u201E\u201C"),
        QStringLiteral("\u201E\u201D"),
        QStringLiteral("\u0027\u0027"), QStringLiteral("\u2019\u2019"), QStringLiteral("\u2018\u2019"),
        QStringLiteral("\u2039\u203A"), QStringLiteral("\u203A\u2039"), QStringLiteral("\u201A\u2018"),
        QStringLiteral("\u201A\u2019"),
    };
    return rows;
}

int validIndex(qint64 index)
{
    // The range is tested on the 64-bit value, before narrowing, so a huge stored number cannot
    // wrap round into a valid index.
    return index >= 0 && index < stylesPerKind ? int(index) : 0;
}

int storedIndex(const EditorController &controller, const QString &key)
{
    const std::optional<ArchiveValue> stored = controller.metadata(key);
    if (!stored)
        return 0;
    const std::optional<qint64> index = stored->toInteger();
    return index ? validIndex(*index) : 0;
}

} // namespace

QString Quotes::style(bool isDouble, int index)
{
    // Single-quote rows follow the seven double-quote rows: index 2 gives row 2 for double quotes
    // and row 9 for single ones.
    return table()[std::size_t(validIndex(index) + (isDouble ? 0 : stylesPerKind))];
}

bool Quotes::isQuote(const QString &string)
{
    for (const QString &row : table())
        if (row.contains(string))
            return true;
    return false;
}

QString Quotes::quotes(bool opening, bool isDouble, int index)
{
    const QString row = style(isDouble, index);
    return opening ? row.first(1) : row.last(1);
}

bool Quotes::shouldOpen(int index, bool isDouble, const QString &string, qsizetype caret)
{
    if (caret <= 0)
        return true;
    const QString row = style(isDouble, index);
    // The offset counts characters, not UTF-16 units, so the string is split first; an offset past
    // the end counts the whole string. With straight quotes, one quote before the caret is odd and
    // the next one closes; two are even and it opens.
    const QStringList characters = TextUnits::characters(string);
    const qsizetype counted = std::min(caret, characters.size());
    qsizetype quotes = 0;
    for (qsizetype i = 0; i < counted; ++i)
        if (row.contains(characters[i]))
            ++quotes;
    return quotes % 2 == 0;
}

int Quotes::single(const EditorController &controller)
{
    return storedIndex(controller, QStringLiteral("single"));
}

int Quotes::double_(const EditorController &controller)
{
    return storedIndex(controller, QStringLiteral("double"));
}
