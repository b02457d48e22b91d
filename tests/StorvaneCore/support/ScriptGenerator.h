#pragma once

#include <QString>
#include <QtGlobal>

class BaseItem;
class ObjectContext;
class Revision;

// Builds realistic documents for tests and benchmarks, the same for the same seed. A screenplay has a
// title page and scenes of heading, action, speeches (cue, dialogue, sometimes a parenthetical), now and
// then a dual dialogue and a transition; a book has a title page and chapters of sections of body text.
// The document's template decides: acts where it has them, chapters in a book, the prefixes and item
// names it offers. Every cue is tied to its character of the cast.
struct ScriptOptions
{
    quint32 seed = 1;
    int pages = 10;
    int castSize = 12; // characters of a screenplay
};

struct GeneratedScript
{
    int items = 0; // script items made, the root not counted
    int scenes = 0;
};

// Fills the empty `root` of `revision`; the context must hold a document template and its services.
// The tree is made in the shape that repair keeps.
GeneratedScript generateScript(ObjectContext &context, Revision *revision, BaseItem *root,
                               const ScriptOptions &options);

// The same script as Fountain text: the script that generateScript makes with these options in a
// document of the context's template, paragraph for paragraph (title page, acts as "#" sections,
// headings with the prefix a new heading gets, cues with "^" on the second speech of a dual dialogue,
// transitions). The context is only read: nothing is made in it.
QString generateFountainScript(const ObjectContext &context, const ScriptOptions &options);

// The tree below `root` as text, one item a line, indented by depth: its kind, its template item and
// its whole text. Two scripts that read the same here have the same paragraphs in the same places.
QString describeScript(const BaseItem &root);
