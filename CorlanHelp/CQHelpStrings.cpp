/*
 * Looks up texts in a table of "key = value" lines read from the program's resources. The first
 * lookup reads it and later ones share it; without the resource each key serves as its own text.
 */
#include "CQHelpStrings.h"

#include <QFile>
#include <QHash>

namespace CQHelpStrings {
namespace {

QHash<QString, QString> readHelpStringTable()
{
    QHash<QString, QString> table;
    QFile file(QStringLiteral(":/corlanhelp/Localizable.en.strings"));
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        // Only the first equals sign splits: "Key = a=b" gives "Key" and "a=b".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            table.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return table;
}

} // namespace

QString localized(const QString &key)
{
    static const QHash<QString, QString> table = readHelpStringTable();
    return table.value(key, key);
}

} // namespace CQHelpStrings
