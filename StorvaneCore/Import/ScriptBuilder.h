#pragma once

#include "Import/ImportedScript.h"
#include "Model/ModelError.h"

#include <functional>

class ObjectContext;
class Revision;

// The second stage of an import: makes the classified paragraphs into the item tree of a new revision
// (version 1) of the context, which must hold the document's template and services. The tree gets the
// default margins, is repaired, and every scene is linked to its locations and every cue to its
// character. Records no undo; the caller has switched undo off. Fails only when the revision cannot be
// made, and then has made nothing.
ModelResult<Revision *> buildImportedScript(ObjectContext &context, const ImportedScript &script,
                                            const QSizeF &defaultPaperSize);

// The two steps of buildImportedScript, apart for a caller that times them or tells their progress. The
// first makes the revision and its tree with the default margins, not yet repaired nor linked: a tree that
// only the second step may be given, which repairs it and links scenes and cues. The first tells the share
// of the paragraphs made (0 to 1) every few hundred paragraphs to `progress` when given, and then asks
// `cancelled` when given: when it answers true, what was made is deleted again and the result is an
// error, so that a cancel leaves the context as it was.
ModelResult<Revision *> buildImportedTree(ObjectContext &context, const ImportedScript &script,
                                          const QSizeF &defaultPaperSize,
                                          const std::function<void(double)> &progress = {},
                                          const std::function<bool()> &cancelled = {});
void repairAndLinkImportedTree(Revision &revision);

// The vocabulary of the context's document template.
ImportVocabulary importVocabulary(const ObjectContext &context);
