#pragma once

#include "Services/LocalizedString.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class StringTable;

// Localized texts, looked up by key in the core framework's string table (Services/Bundle.h). Every
// lookup follows the same rules:
//  - a key without an entry (or whose entry is literally "?NF?") gives "¿" + key + "?", so a missing text
//    shows on screen and in reports; locDirectlyWithFail gives the key itself instead;
//  - no key at all (std::nullopt) gives "Translation Missing";
//  - every "#trailingspace#" in a text becomes one blank.
// All functions are safe from any thread.

// Names already in use, against which a proposed name is made unique. Absent entries count for nothing.
struct NamesInUse
{
    explicit NamesInUse(QList<std::optional<QString>> names) : names(std::move(names)) {}
    explicit NamesInUse(const QStringList &list)
    {
        names.reserve(list.size());
        for (const QString &name : list)
            names.append(name);
    }

    QList<std::optional<QString>> names;
};

QString loc(LocalizedString key);
// The text with its first "%@" filled.
QString loc(LocalizedString key, const QString &param);
// The text with its "%@" slots filled in order: parameter i fills the i-th slot of the text as written, so
// a parameter that itself holds "%@" is never filled into. Extra parameters are ignored; slots without a
// parameter stay "%@". A missing entry gives just "¿" + key + "?".
QString loc(LocalizedString key, const QStringList &params);
// The text made unique against the names in use (disallowRepeated).
QString loc(LocalizedString key, const NamesInUse &abc);

// Lookup by a key built at run time (template names, stored names).
QString locDirectly(const std::optional<QString> &key);
// As locDirectly, but a key without an entry gives the key itself, so a stored name shows unchanged.
QString locDirectlyWithFail(const std::optional<QString> &key);
// The string-table key of an item kind's or template item's name: "ITEM_NAME_" + the name in upper case
// with every blank as "_" ("Scene Heading" → "ITEM_NAME_SCENE_HEADING").
QString itemNameKey(const QString &itemName);
// The localized name of an item kind or template item, looked up by itemNameKey.
QString locDirectlyItemName(const std::optional<QString> &itemName);

// A name not yet in the list: the proposed name (blank markers replaced) when no entry equals it;
// otherwise the name, a blank and one more than the highest number that follows the name in the entries
// that begin with it (at least 2): "Note" against "Note", "Note 2", "Note 7" gives "Note 8".
QString disallowRepeated(const QString &proposed, const NamesInUse &abc);

// Prints "Missing localisation: " + key on standard output for every key without an entry.
void showMissingLocalisations();

// Replaces the framework's string table by the given one while the object lives (tests, tools).
class ScopedStringTableOverride
{
public:
    explicit ScopedStringTableOverride(std::shared_ptr<const StringTable> table);
    ~ScopedStringTableOverride();

    ScopedStringTableOverride(const ScopedStringTableOverride &) = delete;
    ScopedStringTableOverride &operator=(const ScopedStringTableOverride &) = delete;

private:
    std::shared_ptr<const StringTable> m_previous;
};
