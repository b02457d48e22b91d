#pragma once

#include <QString>

#include <optional>

// Names for temporary files in the user's temporary folder, remembered per owner, so that an owner can
// delete all its earlier files at once. A report panel writes each printed report into a new name and
// deletes the one before; the files left when the application ends are deleted at quit (cleanAll).
//
// An owner is any address that stays unique while it is registered, normally the owner itself; an owner
// that goes calls forget() so that a later object at the same address starts afresh. Nothing is written:
// the names are handed out, the files are the owners' to write. Main thread only.
class Tempinator
{
public:
    using Owner = const void *;

    // The temporary folder with one name appended: `force` when given, otherwise a new random UUID in
    // upper-case hexadecimal with hyphens and no extension. A generated name is recorded for the owner;
    // a forced one is not, so clean() never deletes it.
    static QString urlForNewResource(Owner owner, const std::optional<QString> &force = std::nullopt);
    // Deletes every file recorded for the owner, in the order handed out, ignoring every error (a file
    // never written among them), and empties the owner's record. The owner stays known.
    static void clean(Owner owner);
    // clean(owner), then drops the owner's record.
    static void forget(Owner owner);
    // Deletes every recorded file of every owner and drops every record: at quit.
    static void cleanAll();

    // The names recorded for the owner, in the order handed out; for tests.
    static QStringList recorded(Owner owner);
    static bool knows(Owner owner);

    Tempinator() = delete;
};
