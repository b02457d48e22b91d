#pragma once

#include "Package/PackageError.h"

#include <QByteArray>
#include <QString>

class FileOperations;

// Replaces the file at `target` (an absolute path) by `bytes` in one step, as the exports write their
// files: the bytes go into a new temporary file beside the target, which is synced to the disk and
// renamed over the target; then the folder is synced, so that the rename itself survives a crash.
//
// A failure before the rename leaves the target as it was (or absent) and no temporary file. A failure
// of the last step (syncing the folder) is reported too, although the target already holds the new bytes.
// A link at `target` is replaced by the file, never followed.
PackageStatus writeFileAtomically(FileOperations &files, const QString &target, const QByteArray &bytes);
