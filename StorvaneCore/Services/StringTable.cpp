/*
 * Turns table text into a hash of keys and texts. parse() takes each line through the same checks
 * in turn: the "=", the key, the escapes, then the duplicate. The first check that fails reports
 * the line and drops it, so a line yields at most one error.
 */
#include "Services/StringTable.h"

#include <algorithm>

namespace {

// A non-empty error marks failure; the text then holds just what came before the bad escape.
struct Unescaped
{
    QString text;
    QString error;
};

Unescaped unescape(QStringView raw)
{
    Unescaped result;
    result.text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != u'\\') {
            result.text.append(c);
            continue;
        }
        if (i + 1 == raw.size()) {
            result.error = QStringLiteral("a backslash ends the text");
            return result;
        }
        // Stepping over the escaped character keeps it from opening another escape: two
        // backslashes and an "n" give a backslash and an "n", not a line break.
        const QChar next = raw[++i];
        if (next == u'n') {
            result.text.append(u'\n');
        } else if (next == u'\\') {
            result.text.append(u'\\');
        } else {
            result.error = QStringLiteral("unknown escape \"\\%1\"").arg(next);
            return result;
        }
    }
    return result;
}

bool isValidKey(QStringView key)
{
    return !key.isEmpty() && std::none_of(key.begin(), key.end(), [](QChar c) { return c.isSpace(); });
}

} // namespace

StringTable::ParseResult StringTable::parse(QStringView text)
{
    ParseResult result;
    int lineNumber = 0;
    for (QStringView line : text.split(u'\n')) {
        // Counted before anything is skipped, so that reported numbers match the file.
        ++lineNumber;
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        const auto fail = [&](const QString &message) { result.errors.append({lineNumber, message}); };
        // Later "=" signs belong to the text: "A = b = c" gives the key "A" and the text "b = c".
        const qsizetype equals = trimmed.indexOf(u'=');
        if (equals < 0) {
            fail(QStringLiteral("no \"=\" between key and text"));
            continue;
        }
        const QString key = trimmed.left(equals).trimmed().toString();
        if (!isValidKey(key)) {
            fail(QStringLiteral("the key is empty or holds a blank"));
            continue;
        }
        Unescaped value = unescape(trimmed.mid(equals + 1).trimmed());
        if (!value.error.isEmpty()) {
            fail(key + QStringLiteral(": ") + value.error);
            continue;
        }
        // Reached by sound lines alone, so a first line with a bad escape leaves its key free for
        // a later one.
        if (result.table.m_texts.contains(key)) {
            fail(key + QStringLiteral(": the key appears twice; the first text is kept"));
            continue;
        }
        result.table.m_texts.insert(key, value.text);
    }
    return result;
}

std::optional<QString> StringTable::text(const QString &key) const
{
    const auto found = m_texts.constFind(key);
    // An absent key gives no value, which keeps it apart from a key with an empty text.
    if (found == m_texts.constEnd())
        return std::nullopt;
    return *found;
}

QStringList StringTable::keys() const
{
    QStringList list = m_texts.keys();
    list.sort();
    return list;
}
