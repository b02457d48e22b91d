#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class BaseItem;
class Selection;
class Template;

// Where the editor puts a new item relative to the caret, and the small look-ups the insertion commands
// share. None of them records undo.
namespace ItemPlacement {

// A new item goes next to `reference`, before it or after it.
struct Place
{
    BaseItem *reference = nullptr;
    bool before = false;
};

// The characters of the item's static prefix: the caret stands at the start of its own text there.
qsizetype prefixLength(const BaseItem &item);

// The place at the selection's caret item: after it when the caret is at its end, before it at the start
// of its own text, else after the head of the item split at the caret (with the revision id, the tail
// counts as changed); an item that does not split takes the new item after itself. The selection must
// have an attached start item.
Place at(Selection &selection, const std::optional<QString> &splitRevisionId);

// Links the detached item in at the place.
void put(BaseItem &item, const Place &place);

// The name when the template has an item of that name; none otherwise, so that a new item takes the
// template's first item of its kind.
std::optional<QString> knownTemplateItem(const Template *documentTemplate, const std::optional<QString> &name);

// Repairs the tree below the root until a pass changes nothing; gives up, and logs it, after a bounded
// number of passes.
void repairUntilStable(BaseItem &root);

} // namespace ItemPlacement
