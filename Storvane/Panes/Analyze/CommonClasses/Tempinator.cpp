/*
 * Hands out paths in the temporary folder and keeps, in one table for the whole process, which
 * owner got which, so that clean(), forget() and cleanAll() can delete the files later.
 */
#include "Panes/Analyze/CommonClasses/Tempinator.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QUuid>

#include <utility>

namespace {

QHash<Tempinator::Owner, QStringList> &tempinatorClients()
{
    static QHash<Tempinator::Owner, QStringList> clients;
    return clients;
}

void removeTempinatorFiles(const QStringList &files)
{
    for (const QString &file : files)
        QFile::remove(file); // a file that was never written, or is gone already, is no error here
}

} // namespace

QString Tempinator::urlForNewResource(Owner owner, const std::optional<QString> &force)
{
    // Looking the owner up this way registers it, even when a forced name follows and nothing is
    // recorded.
    QStringList &files = tempinatorClients()[owner];
    const QDir folder(QDir::tempPath());
    if (force)
        return folder.filePath(*force);
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString path = folder.filePath(name);
    files.append(path);
    return path;
}

void Tempinator::clean(Owner owner)
{
    // Uses find() rather than the index operator, so cleaning an unknown owner does not register
    // it.
    auto found = tempinatorClients().find(owner);
    if (found == tempinatorClients().end())
        return;
    // Empties the list but leaves the entry, so knows() stays true until forget().
    const QStringList files = std::exchange(*found, {});
    removeTempinatorFiles(files);
}

void Tempinator::forget(Owner owner)
{
    clean(owner);
    tempinatorClients().remove(owner);
}

void Tempinator::cleanAll()
{
    const auto clients = std::exchange(tempinatorClients(), {});
    for (const QStringList &files : clients)
        removeTempinatorFiles(files);
}

QStringList Tempinator::recorded(Owner owner)
{
    return tempinatorClients().value(owner);
}

bool Tempinator::knows(Owner owner)
{
    return tempinatorClients().contains(owner);
}
