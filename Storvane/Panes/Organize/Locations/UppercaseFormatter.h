#pragma once

#include <QString>
#include <QVariant>

// How the locations page shows a location's name: headings name their places in capitals, so a name shows
// upper-cased whatever its stored letter case (a document of an older version may hold lower case). The
// typed text is handed back unchanged, never refused; the field itself upper-cases what the user types.
// A value that is no text shows as nothing.
class UppercaseFormatter
{
public:
    static QString string(const QVariant &value)
    {
        return value.typeId() == QMetaType::QString ? value.toString().toUpper() : QString();
    }
    static QVariant objectValue(const QString &text) { return text; }
};
