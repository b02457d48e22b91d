/*
 * Finds an interface by name in two bundles and remembers the objects it created. newNibForName
 * first resolves both bundles, ending the program if either is absent, then asks them in turn and
 * records the first result as one entry.
 */
#include "Services/Nibbler.h"

#include "Services/Bundle.h"

#include "Foundation/FatalError.h"

#include <QObject>

Nibbler &Nibbler::shared()
{
    static Nibbler instance;
    return instance;
}

Nibbler::Nibbler() = default;
Nibbler::~Nibbler() = default;

bool Nibbler::newNibForName(const QString &name, QObject *owner)
{
    const auto applicationIdentifier = bundleIdentifier();
    if (!applicationIdentifier)
        fatalError(QStringLiteral("An interface (%1) was loaded before the application set its bundle identifier").arg(name));
    const auto application = Bundle::withIdentifier(*applicationIdentifier);
    if (!application)
        fatalError(QStringLiteral("No bundle with the application's identifier %1").arg(*applicationIdentifier));
    const auto framework = BundleHelper::coreFrameworkBundle();
    if (!framework)
        fatalError(QStringLiteral("The core framework's bundle cannot be found"));

    // The order lets an application's interface take precedence over a framework one of the same
    // name.
    for (const Bundle &bundle : {*application, *framework}) {
        const auto objects = bundle.loadInterface(name, owner);
        if (!objects)
            continue;
        // QPointer observes without owning. A bundle that answers with an empty list still counts
        // as found and adds an empty entry.
        QList<QPointer<QObject>> kept;
        kept.reserve(objects->size());
        for (QObject *object : *objects)
            kept.append(object);
        m_topLevelObjects.append(kept);
        return true;
    }
    return false;
}

const QList<QList<QPointer<QObject>>> &Nibbler::strongReferenceToTopLevelObjects() const
{
    return m_topLevelObjects;
}
