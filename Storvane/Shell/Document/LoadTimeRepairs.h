#pragma once

#include "Foundation/Result.h"

#include <QString>

class ObjectContext;
class Revision;
class Root;

// The changes a document's content gets once, while its main window is set up. Each works on the
// document's own context, must run with no undo manager in the context (nothing of it is an edit) and
// runs on the main thread.
namespace LoadTimeRepairs {

// A copy of the string with every "#{key}" replaced by the localized text of "EXAMPLE_DOCUMENT_" + the
// key in upper case, left to right. A replacement text is inserted as it is and never expanded again; a
// placeholder with an empty key stays.
QString replacingPlaceholders(const QString &string);

// Replaces the placeholders of a document just made from an example: every text of the script tree,
// then the names and details of the planning objects (characters, idea collections, props and
// locations of `revision`; sociograms with their nodes and relations and cards of every revision). A
// value is written only when the replacement changes it; a card text that changes loses its formatting;
// a location's changed name is written in upper case. In a screenplay each scene with a heading and no
// location is then linked to the location its heading names, made where missing.
void replaceTemplates(ObjectContext &context, Revision &revision, Root &root);

// Copies the files of the "assets" folder of the package at `examplePackage` into `assetsFolder`. A file
// of the same name already there is kept. Answers the first failure (a missing "assets" folder, a copy
// that failed, whose technical reason goes to the log); the files copied before and after it stay.
Result<void, Failure> copyAssets(const QString &examplePackage, const QString &assetsFolder);

// Upper-cases the names of the characters of every revision. Answers whether any name changed.
bool repairOlderVersionsOfDocument(ObjectContext &context);

} // namespace LoadTimeRepairs
