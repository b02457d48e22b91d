#include "Shell/MakerServices/MakerStrings.h"

#include <QFile>
#include <QHash>
#include <QMutex>

namespace {

QHash<QString, QString> makerReadTable(const QString &table, const QString &language)
{
    QHash<QString, QString> texts;
    QFile file(QStringLiteral(":/makerservices/%1.%2.strings").arg(table, language));
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            texts.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return texts;
}

const QHash<QString, QString> &makerTable(const QString &table, const QString &language)
{
    static QMutex lock;
    static QHash<QString, QHash<QString, QString>> tables;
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
    return makerTable(table, language).value(key, key);
}

QStringList keys(const QString &table, const QString &language)
{
    QStringList keys = makerTable(table, language).keys();
    keys.sort();
    return keys;
}

} // namespace MakerStrings
