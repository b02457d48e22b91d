#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class QObject;

// Loads interfaces by name. Our interfaces are built in code: each bundle keeps builders by name
// (Bundle::registerInterface), and the loader asks the application's bundle first, then the core
// framework's. Main thread only.
class Nibbler
{
public:
    static Nibbler &shared();

    Nibbler();
    ~Nibbler();

    // Builds the interface named name for owner (may be null) from the first bundle that has it: the
    // bundle of bundleIdentifier(), then the core framework's. Answers whether one had it. The interface's
    // top-level objects are appended, as one entry, to strongReferenceToTopLevelObjects. Loading before
    // the application has set its bundle identifier, or without the application's or the framework's
    // bundle, is a broken invariant and ends the program.
    bool newNibForName(const QString &name, QObject *owner);

    // One entry per interface loaded, in loading order; never shortened. Top-level objects have no parent,
    // so they live until the program ends or someone deletes them; an entry whose object was deleted reads
    // null.
    const QList<QList<QPointer<QObject>>> &strongReferenceToTopLevelObjects() const;

    Nibbler(const Nibbler &) = delete;
    Nibbler &operator=(const Nibbler &) = delete;

private:
    QList<QList<QPointer<QObject>>> m_topLevelObjects;
};
