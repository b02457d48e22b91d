#pragma once

#include "Foundation/Result.h"
#include "ObjectStore/StoreError.h"

#include <QString>

namespace StoreFiles {

// Copies a store file that no context has open (a package's store into a working copy) to
// `destination`, which must not exist yet, with SQLite's backup API: the copy is consistent even when
// the source holds an interrupted transaction, whose rollback journal is applied to the copy only. The
// source and its journal are only read.
Result<void, StoreError> copy(const QString &source, const QString &destination);

} // namespace StoreFiles
