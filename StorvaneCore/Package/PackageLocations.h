#pragma once

#include <QString>

#include <optional>

// The entries of a document package folder ("<name>.storvane"):
//   database   the object store, one SQLite file
//   metadata   the metadata dictionary, a keyed archive
//   assets/    pictures, media and "portrait.pdf", each named by its bare file name
// and the hidden siblings that a save leaves while it runs (see PackageSaver).
namespace PackageLocations {

inline const QString packageExtension = QStringLiteral("storvane");
inline const QString databaseName = QStringLiteral("database");
inline const QString metadataName = QStringLiteral("metadata");
inline const QString assetsName = QStringLiteral("assets");
inline const QString portraitName = QStringLiteral("portrait.pdf");

QString databaseUrl(const QString &package);
QString metadataUrl(const QString &package);
QString packageAssetsUrl(const QString &package);
// The hidden entry beside the package: "." + the package's name + `suffix`, in the package's folder.
QString hiddenSibling(const QString &package, const QString &suffix);

// An asset name read from a document names a file directly inside an assets folder: not empty, no
// folder separator, not "." or "..", no NUL. Anything else counts as a missing asset.
bool isBareAssetName(const QString &name);

// The absolute, cleaned path with every symbolic link resolved, so that two spellings of one package
// (a trailing "/", "..", a link) give one path. For a path that does not exist (yet), the existing part
// is resolved and the rest appended.
QString canonicalPackagePath(const QString &path);

} // namespace PackageLocations
