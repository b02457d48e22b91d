#pragma once

#include <QHash>
#include <QString>

#include <optional>

// A help folder: one unpacked manual, "manual.pdf" and its section map "info.json". The folder may come
// from a downloaded archive, so "info.json" is outside input: it is read with a size cap and its types
// are checked, and anything unexpected counts as no section map, as a missing file does.
namespace CQHelpFolder {

inline constexpr qint64 maximumInfoFileSize = 1024 * 1024;

QString urlForPDFFileAtHelpURL(const QString &helpFolder);
QString urlForInfoFileAtHelpURL(const QString &helpFolder);

// The "identifierToSectionPrefixMap" of the folder's "info.json": section identifier → the beginning of
// an outline title. None when the file is missing, larger than the cap, not a JSON object, lacks the
// member or the member is not an object; members whose value is not a string are left out.
std::optional<QHash<QString, QString>> sectionPrefixMap(const QString &helpFolder);

} // namespace CQHelpFolder
