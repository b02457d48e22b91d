#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// One language's texts, read from a line-based table file ("Localizable.<language>.strings"):
//
//     # A comment: a line whose first non-blank character is "#".
//     KEY = the text
//
// The key runs up to the first "="; the text is the rest of the line. Blanks around both are dropped, so
// a text that needs a blank at either end writes the marker "#trailingspace#" there (the lookup turns every
// marker into a blank). Inside a text, "\n" stands for a line break and "\\" for a backslash; no other
// escape exists. Empty lines are ignored. The file is UTF-8.
class StringTable
{
public:
    struct Error
    {
        int line = 0; // counted from 1
        QString message;
    };

    struct ParseResult;

    // Reads a whole table. Lines in error are skipped and reported; the rest of the table is kept.
    static ParseResult parse(QStringView text);

    std::optional<QString> text(const QString &key) const;
    QStringList keys() const; // sorted
    qsizetype size() const { return m_texts.size(); }

    void insert(const QString &key, const QString &text) { m_texts.insert(key, text); }

private:
    QHash<QString, QString> m_texts;
};

struct StringTable::ParseResult
{
    StringTable table;
    QList<Error> errors;
};
