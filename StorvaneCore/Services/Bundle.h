#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace Internal {
struct BundleRegistry;
}

// The core framework's bundle identifier; its resources are found by it, not by where the code lies.
inline const QString coreFrameworkBundleIdentifier = QStringLiteral("com.corlansoftware.StorvaneCore");

// The version of the core library, for the about box and the log.
QString coreFrameworkVersion();

// A bundle: an identifier, the folder of its resources in Qt's resource system (":/" + the identifier), its
// string tables and the interfaces it can build. Bundles are registered by identifier; a Bundle value is a
// handle on the registered bundle, cheap to copy. The core framework registers its own bundle; the
// application registers its bundle at launch. Safe from any thread.
class Bundle
{
public:
    // Builds one interface by name, in place of an interface file: makes its objects, connects what the
    // owner (may be null) needs of them, and answers the top-level objects.
    using InterfaceBuilder = std::function<QList<QObject *>(QObject *owner)>;

    // Registers the bundle, or answers the one already registered under the identifier (its resource
    // folder then becomes resourceRoot; its interfaces stay). Bundles keep their resources in a folder
    // named after the identifier, ":/com.example.Bundle".
    static Bundle registerBundle(const QString &identifier, const QString &resourceRoot);
    // The registered bundle with that identifier, or none.
    static std::optional<Bundle> withIdentifier(const QString &identifier);

    QString identifier() const;
    QString resourceRoot() const;

    // The path (for QFile) of the resource "name.extension" of this bundle, or none when there is no such
    // resource. An empty extension names the resource "name".
    std::optional<QString> pathForResource(const QString &name, const QString &extension) const;

    // The text of key in the bundle's string table for the user's language, or value when the table has
    // no entry. The table is "Localizable.<language>.strings" (see StringTable), read once on first use:
    // the first of the user's languages the bundle has a table for, else English.
    QString localizedString(const QString &key, const QString &value) const;
    // The same lookup, none when the table has no entry.
    std::optional<QString> text(const QString &key) const;
    // The language whose table localizedString reads ("en" when the bundle has no table at all).
    QString localization() const;

    // Interfaces: a later registration under the same name replaces the earlier one.
    void registerInterface(const QString &name, InterfaceBuilder builder) const;
    // Builds the named interface for owner: none when the bundle has no interface of that name, else the
    // interface's top-level objects.
    std::optional<QList<QObject *>> loadInterface(const QString &name, QObject *owner) const;

    bool operator==(const Bundle &other) const { return m_entry == other.m_entry; }

private:
    friend struct Internal::BundleRegistry;
    struct Entry;
    explicit Bundle(std::shared_ptr<Entry> entry);
    const Entry &entryWithTable() const;
    std::shared_ptr<Entry> m_entry;
};

namespace BundleHelper {

// The core framework's bundle, looked up anew on each call; none when its resources are not in the
// resource system.
std::optional<Bundle> coreFrameworkBundle();

} // namespace BundleHelper

// The core framework's bundle, resolved once on first use; every text lookup reads from it. A framework
// without its bundle is a broken build: the first use then ends the program.
const Bundle &cachedBundle();

// The application's own bundle identifier. Absent until the application sets it at launch, before any
// interface is loaded; Nibbler finds the application's bundle through it.
std::optional<QString> bundleIdentifier();
void setBundleIdentifier(const QString &identifier);
