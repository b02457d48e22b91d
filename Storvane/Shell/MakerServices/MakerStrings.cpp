/*
 * Looks up texts in string tables that are read from the program's resources. A table is parsed at
 * its first use and kept until the program ends, under a name made of table and language, and both
 * public functions go through that store.
 */
#include "Shell/MakerServices/MakerStrings.h"

#include "Services/StringTable.h"

#include <QFile>
#include <QHash>
#include <QMutex>

namespace {

// A table the build ships: a line in error is left out, as the reader does everywhere.
StringTable makerReadTable(const QString &table, const QString &language)
{
    QFile file(QStringLiteral(":/makerservices/%1.%2.strings").arg(table, language));
    // A table that cannot be opened gives an empty one, which is stored like the others, so it is
    // not tried again and its texts read as their keys.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return StringTable::parse(QString::fromUtf8(file.readAll())).table;
}

const StringTable &makerTable(const QString &table, const QString &language)
{
    static QMutex lock;
    static QHash<QString, StringTable> tables;
    const QMutexLocker locked(&lock);
    const QString name = table + QLatin1Char('.') + language;
    auto found = tables.find(name);
    if (found == tables.end())
        found = tables.insert(name, makerReadTable(table, language));
    return *found;
}

} // namespace

namespace MakerStrings {

QString text(const QString &table, const QString &key, const QLocale &locale)
{
    const QString language = locale.language() == QLocale::German ? QStringLiteral("de") : QStringLiteral("en");
    return makerTable(table, language).text(key).value_or(key);
}

QStringList keys(const QString &table, const QString &language)
{
    return makerTable(table, language).keys();
}

} // namespace MakerStrings
