#pragma once

#include "Import/ImportedScript.h"
#include "Model/ModelError.h"

#include <functional>

class ObjectContext;
class Revision;

// The second stage of an import: makes the classified paragraphs into the item tree of a new revision
// (version 1) of the context, which must hold the document's template and services. The tree gets the
// default margins, is repaired, and every scene is linked to its locations and every cue to its
// character; each scene is repaired and linked as soon as it is complete. Records no undo; the caller
// has switched undo off. Tells the share of the paragraphs made (0 to 1) every few hundred paragraphs to
// `progress` when given, and then asks `cancelled` when given: when it answers true, what was made is
// deleted again and the result is an error, so that a cancel leaves the context as it was. Fails
// otherwise only when the revision cannot be made, and then has made nothing.
ModelResult<Revision *> buildImportedScript(ObjectContext &context, const ImportedScript &script,
                                            const QSizeF &defaultPaperSize,
                                            const std::function<void(double)> &progress = {},
                                            const std::function<bool()> &cancelled = {});
// The same for a script that is not needed afterwards: each paragraph is let go of once it is made, so
// that the script and the tree made of it are not held in full together. The script is left without
// paragraphs, also on failure; its other parts stay as they are.
ModelResult<Revision *> buildImportedScript(ObjectContext &context, ImportedScript &&script,
                                            const QSizeF &defaultPaperSize,
                                            const std::function<void(double)> &progress = {},
                                            const std::function<bool()> &cancelled = {});

// The same in two steps over the whole tree: the first makes the revision and its tree with the default
// margins, neither repaired nor linked; the second repairs that tree, and only such a tree, and links
// its scenes and cues. Their result is buildImportedScript's, reached the long way: for comparing the
// two, and for measuring the repair and the linking apart.
ModelResult<Revision *> buildImportedTree(ObjectContext &context, const ImportedScript &script,
                                          const QSizeF &defaultPaperSize);
void repairAndLinkImportedTree(Revision &revision);

// The vocabulary of the context's document template.
ImportVocabulary importVocabulary(const ObjectContext &context);
