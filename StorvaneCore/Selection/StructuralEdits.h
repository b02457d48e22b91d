#pragma once

#include <QString>

#include <optional>

class BaseItem;
class Selection;
struct Traits;

// The structural edits that work at the editor's selection: typing at the caret, deleting a selected
// range (with the repair of the tree and the merge of the two items at its ends). They record no undo
// and post no change notice of their own: the editor controller frames each one as one edit.
namespace StructuralEdits {

// Inserts `string`, styled with the traits, at the selection's start offset of `item` (the item holding
// the caret), as a revision edit when a revision id is given. Nothing when the item has no attributed
// text; a selection that does not exist is a fault of the caller. The caret then moves past the
// inserted characters: within the item's caret places, else to the first caret place of the next item
// that has some. Offsets are counted through TextUnits, so the caret never lands inside a character
// (typing a combining mark moves it past the character the mark joined).
void insert(BaseItem &item, const QString &string, const Traits &traits, Selection &selection,
            const std::optional<QString> &revisionId);

// Deletes the selected range below `root` (the root of the edited revision): the selected text of each
// item, then the items left empty, then the repair of the common ancestor of the ends. The caret ends
// at the start of the range; when both ends went away, at the beginning of the shown revision. Two
// different ends that both survive are merged (mergeEnds). A collapsed selection deletes nothing; one
// that does not exist is a fault of the caller.
void deleteRange(BaseItem &root, Selection &selection, bool revisionMode);

// Merges the item at the end of a deleted range into the one at its start, by the kinds of the two
// (a general or title takes a general or title, a dialogue the next dialogue, also the first dialogue of
// the next speech); an emptied start goes and the caret moves to the end item. Nothing for the same
// item at both ends or for kinds that do not merge.
void mergeEnds(Selection &selection);

} // namespace StructuralEdits
