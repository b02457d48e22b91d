/*
 * Keeps a process-wide registry of bundles and answers text, resource and interface lookups
 * through it. A Bundle value holds a shared pointer to its entry, so all copies see the same
 * folder, interfaces and string table. The registry has one mutex and each entry its own; where
 * both are held, the registry's is taken first. The string table is loaded by the first lookup
 * that needs it. The application's identifier is kept apart from the registry, under a separate
 * mutex.
 */
#include "Services/Bundle.h"

#include "Services/Log.h"
#include "Services/StringTable.h"

#include "Foundation/FatalError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <mutex>

QString coreFrameworkVersion()
{
    return QStringLiteral(STORVANE_VERSION);
}

struct Bundle::Entry
{
    explicit Entry(QString id, QString root) : identifier(std::move(id)), resourceRoot(std::move(root)) {}

    // Never changes after construction, so it is read without the lock.
    const QString identifier;

    mutable std::mutex mutex;
    QString resourceRoot;                        // guarded by mutex
    QHash<QString, InterfaceBuilder> interfaces; // guarded by mutex

    // Returning from call_once makes the writes visible to the calling thread, so table and
    // language can be read without the mutex afterwards.
    std::once_flag tableLoaded;
    StringTable table;  // written once, under tableLoaded
    QString language;   // likewise
};

namespace {

// A bundle's resources lie under its identifier in the resource system.
const QString coreFrameworkResourceRoot = QStringLiteral(":/") + coreFrameworkBundleIdentifier;

} // namespace

// Every bundle by identifier; the core framework's own bundle is there from the start.
struct Internal::BundleRegistry
{
    // Inserts directly: registerBundle would call registry() while its static instance is still
    // being constructed.
    BundleRegistry()
    {
        bundles.insert(coreFrameworkBundleIdentifier,
                       std::make_shared<Bundle::Entry>(coreFrameworkBundleIdentifier, coreFrameworkResourceRoot));
    }

    std::mutex mutex;
    QHash<QString, std::shared_ptr<Bundle::Entry>> bundles;
};

namespace {

Internal::BundleRegistry &registry()
{
    static Internal::BundleRegistry instance;
    return instance;
}

QString tablePath(const QString &root, const QString &language)
{
    return root + QStringLiteral("/Localizable.") + language + QStringLiteral(".strings");
}

// The first of the user's languages that has a table ("pt_BR" before "pt"), else English.
QString chooseLanguage(const QString &root)
{
    // For "pt-BR" this tries "pt_BR" and then "pt" before going on to the user's next language, so
    // a general table in a preferred language beats an exact one further down.
    for (QString language : QLocale().uiLanguages()) {
        language.replace(u'-', u'_');
        if (QFile::exists(tablePath(root, language)))
            return language;
        const QString base = language.section(u'_', 0, 0);
        if (QFile::exists(tablePath(root, base)))
            return base;
    }
    // Answered without checking that the table exists; entryWithTable logs it when the file cannot
    // be opened.
    return QStringLiteral("en");
}

} // namespace

Bundle::Bundle(std::shared_ptr<Entry> entry) : m_entry(std::move(entry)) {}

Bundle Bundle::registerBundle(const QString &identifier, const QString &resourceRoot)
{
    auto &reg = registry();
    std::lock_guard lock(reg.mutex);
    // The index operator inserts a null pointer for an unknown identifier, so an empty slot means
    // a first registration.
    auto &slot = reg.bundles[identifier];
    if (!slot) {
        slot = std::make_shared<Entry>(identifier, resourceRoot);
    } else {
        // The registry's lock is not enough here, as resourceRoot() reads the folder under the
        // entry's lock alone. A string table that is already loaded is not read again from the new
        // folder.
        std::lock_guard entryLock(slot->mutex);
        slot->resourceRoot = resourceRoot;
    }
    return Bundle(slot);
}

std::optional<Bundle> Bundle::withIdentifier(const QString &identifier)
{
    auto &reg = registry();
    std::lock_guard lock(reg.mutex);
    const auto found = reg.bundles.constFind(identifier);
    if (found == reg.bundles.constEnd())
        return std::nullopt;
    // The handle is made while the lock is held, since another registration could invalidate the
    // iterator.
    return Bundle(*found);
}

QString Bundle::identifier() const
{
    return m_entry->identifier;
}

QString Bundle::resourceRoot() const
{
    std::lock_guard lock(m_entry->mutex);
    return m_entry->resourceRoot;
}

std::optional<QString> Bundle::pathForResource(const QString &name, const QString &extension) const
{
    // A slash in the name would reach into another folder, so such names are answered as not
    // found.
    if (name.isEmpty() || name.contains(u'/'))
        return std::nullopt;
    QString path = resourceRoot() + u'/' + name;
    if (!extension.isEmpty())
        path += u'.' + extension;
    // Refuses folders as well as missing paths.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

const Bundle::Entry &Bundle::entryWithTable() const
{
    Entry &entry = *m_entry;
    // The folder is fetched before call_once runs, so the entry's lock is already released when
    // the file is read.
    std::call_once(entry.tableLoaded, [&entry, root = resourceRoot()] {
        entry.language = chooseLanguage(root);
        QFile file(tablePath(root, entry.language));
        if (!file.open(QIODevice::ReadOnly)) {
            logw(DebugRealm::important, QStringLiteral("No string table at ") + file.fileName());
            // A normal return completes the once flag, so a missing file is logged once and not
            // tried again; the table stays empty and lookups find nothing.
            return;
        }
        auto parsed = StringTable::parse(QString::fromUtf8(file.readAll()));
        // Parse errors are only logged; whatever the parser did produce is still used.
        for (const auto &error : parsed.errors)
            logw(DebugRealm::important, QStringLiteral("%1:%2: %3").arg(file.fileName()).arg(error.line).arg(error.message));
        entry.table = std::move(parsed.table);
    });
    return entry;
}

QString Bundle::localizedString(const QString &key, const QString &value) const
{
    return text(key).value_or(value);
}

std::optional<QString> Bundle::text(const QString &key) const
{
    return entryWithTable().table.text(key);
}

QString Bundle::localization() const
{
    return entryWithTable().language;
}

// Const because the handle does not change; the shared entry does, so every copy of the bundle
// sees the new builder.
void Bundle::registerInterface(const QString &name, InterfaceBuilder builder) const
{
    std::lock_guard lock(m_entry->mutex);
    m_entry->interfaces.insert(name, std::move(builder));
}

std::optional<QList<QObject *>> Bundle::loadInterface(const QString &name, QObject *owner) const
{
    InterfaceBuilder builder;
    {
        std::lock_guard lock(m_entry->mutex);
        // Copied under the lock and called after its release, so a builder may use this bundle
        // itself without deadlocking. An unknown name gives an empty function.
        builder = m_entry->interfaces.value(name);
    }
    if (!builder)
        return std::nullopt;
    return builder(owner);
}

namespace BundleHelper {

std::optional<Bundle> coreFrameworkBundle()
{
    auto bundle = Bundle::withIdentifier(coreFrameworkBundleIdentifier);
    // The core entry is registered from the start, so in practice the folder's existence decides.
    if (!bundle || !QDir(bundle->resourceRoot()).exists())
        return std::nullopt;
    return bundle;
}

} // namespace BundleHelper

const Bundle &cachedBundle()
{
    // Initialised once, even when several threads arrive together; the others wait for the result.
    static const Bundle bundle = [] {
        auto found = BundleHelper::coreFrameworkBundle();
        if (!found)
            fatalError(QStringLiteral("The core framework's bundle (%1) has no resources").arg(coreFrameworkBundleIdentifier));
        return *found;
    }();
    return bundle;
}

namespace {

std::mutex bundleIdentifierMutex;
// Hands out a bare reference, so callers must hold bundleIdentifierMutex while they use it.
std::optional<QString> &bundleIdentifierSlot()
{
    static std::optional<QString> identifier;
    return identifier;
}

} // namespace

std::optional<QString> bundleIdentifier()
{
    std::lock_guard lock(bundleIdentifierMutex);
    return bundleIdentifierSlot();
}

void setBundleIdentifier(const QString &identifier)
{
    std::lock_guard lock(bundleIdentifierMutex);
    bundleIdentifierSlot() = identifier;
}
