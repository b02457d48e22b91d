#pragma once

#include <QString>

// Where the analysis reports keep their framed copy of a media picture: "media-" and the media's unique
// id, with no extension, in the application's cache folder (Paths::Location::Caches). Characters of the
// id that are not letters, digits, "-", ".", "_" or "~" are percent-encoded, so that any id names one
// plain file inside that folder. Empty when the cache folder cannot be made.
QString analyzerCopyPath(const QString &uniqueId);
