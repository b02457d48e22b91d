#pragma once

#include "Import/ExportError.h"

#include <QString>

class EpubCoverChooser;
class ExportSource;
class FileOperations;

// Writes the script of `source` as an EPUB 2 book at `url` (an absolute path). With a chooser, the user
// is first asked for a cover (see EpubCoverChooser); without one the book has none. The archive is built
// in memory and replaces the destination in one step (writeFileAtomically): a failed export leaves the
// file that was there, or none, and nothing in any temporary folder. A cover that cannot be used is an
// error; figures left out are warnings of the report.
ExportResult exportEpub(const QString &url, const ExportSource &source, FileOperations &files,
                        EpubCoverChooser *chooser);
