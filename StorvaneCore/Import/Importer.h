#pragma once

#include "Import/ImportError.h"
#include "Import/ImportedScript.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

class ImportProgress;
class ObjectContext;
class Revision;

// The file formats a screenplay is imported from.
enum class ImportFormat { fdx, fountain };

// Fountain for a name ending in ".fountain" (in any case), FDX for every other.
ImportFormat importFormatFor(const QString &fileName);

// The first stage of an import: the file's bytes read and classified into paragraphs. Every failure of
// an import happens here; nothing is made in any document.
ImportResult<ImportedScript> readScript(const QByteArray &bytes, ImportFormat format,
                                        const ImportVocabulary &vocabulary);

// A screenplay made from a file, and one sentence for each thing of the file it leaves out or guesses.
struct ImportedDocument
{
    Revision *revision = nullptr;
    QStringList warnings;
};

// Imports the screenplay file at `path` into the new, empty document of `context` (its template and
// services installed, undo off): reads it, then builds a new revision of version 1 with the whole tree.
// The paper size is the file's own when it gives one, else `defaultPaperSize` (points). Files past
// 64 MB are refused unread. On failure nothing is made in the context.
//
// With a progress, the import reports how far it is in its steps (reading the file, decoding, classifying,
// building the tree, linking it) and asks whether to stop before each step and every few hundred
// paragraphs while the tree is built: a cancel there fails with `cancelled`, and what was built is deleted
// again, so nothing is made. Repairing and linking, once begun, run to their end, so that the tree is never
// left half linked; a caller that was cancelled meanwhile discards the document the import succeeded in.
ImportResult<ImportedDocument> importScript(const QString &path, ObjectContext &context, const QSizeF &defaultPaperSize,
                                            ImportProgress *progress = nullptr);
