#pragma once

#include "Editor/EditorTopicContext.h"
#include "Editor/InsertionTypes.h"
#include "Model/ItemType.h"

#include "Foundation/Result.h"

#include <QString>

#include <optional>

class BaseItem;
class Note;
class TemplateItem;

// Inserting and transforming items at the caret of one window: empty paragraphs, replacements of the
// caret item, figures, tables of contents, dual dialogue, alternative texts and notes, turning
// paragraphs into another kind and the format assistant's bulk corrections.
//
// The place of a new item at the caret: after the caret item when the caret is at its end, before it
// when the caret stands at the start of its own text, else between the halves of the split item (a
// paragraph that does not split takes it after itself). Every command that writes does nothing where
// edits are not allowed (editable()) or without a selection whose start item hangs in the tree.
class EditorInsertion
{
public:
    explicit EditorInsertion(const EditorTopicContext &context) : m_context(context) {}

    EditorInsertion(const EditorInsertion &) = delete;
    EditorInsertion &operator=(const EditorInsertion &) = delete;

    // The caret item has a text: typing goes there (otherwise the view offers the insertor).
    bool caretPositionIsAllowedToInsertText() const;
    // Puts an item of the kind, styled by the named template item, at the caret item, as one structural
    // undo step that restores the selection. A text kind replaces the caret item (a figure at the caret
    // stays) and lands before it; a figure (a copy of the picture file into the package), a table of
    // contents or a dual dialogue goes before (after) the caret item, which goes only when it is empty.
    // Nothing for a template item the caret item already has (except "Figure"). An error, and nothing
    // changed, for any other kind or a picture file that cannot be read or copied.
    Result<void, Failure> destroySelectedItemAndReplaceWith(ItemType type, const QString &templateItem,
                                                            const std::optional<QString> &file, bool before);
    // An empty item of the kind (a parenthetical holds "()") at the insertion place; the caret goes to it.
    // One structural undo step.
    void insertEmpty(ItemType itemType, const std::optional<QString> &templateItem);
    // Creates the item next to the reference, repairs the tree, gives it its default geometry and puts
    // the caret at its start. Records no undo: the caller frames the edit. Answers the new item.
    BaseItem *insertNewItem(BaseItem &relativeTo, bool before, ItemType itemType,
                            const std::optional<QString> &templateItem, const QString &text);
    // A table of contents at the caret, then the section numbers again.
    void insertTOC();
    // Puts a built, detached item at the insertion place; no repair, no caret, no geometry, no undo
    // frame: the caller does those. False (nothing changed) where it cannot be placed.
    bool insert(BaseItem &item);
    // A new empty alternative text of the caret item becomes its current one (at most 9 per item); the
    // current alternative gives way to its neighbour (it is kept when it is the only one). Each is one
    // structural undo step.
    void addAlt();
    void removeAlt();
    // Turns every selected paragraph into the template item's kind, keeping its text with all its
    // alternatives, its notes and its book links, announcing a structural edit for each. Nothing when the
    // template item styles no kind a paragraph can take.
    void transform(const TemplateItem &templateItem);
    // An empty general paragraph at the caret, turned into the template item's kind.
    void transformOrInsert(const TemplateItem &templateItem);
    // Runs the chosen corrections over the whole script and answers the number of changes made.
    int bulkTransform(const BulkTransformOptions &options);
    // Notes on the caret item (a general note on none), each one structural undo step. The page break
    // moves the caret to the next paragraph (a new empty general one after the last); none when the item
    // carries a page break already.
    Note *insertPageBreak();
    Note *insertScriptNote();
    Note *insertAttribute();
    Note *insertGeneralNote();
    void insertLabel();

private:
    Result<BaseItem *, Failure> replaceCaretItem(ItemType type, const QString &templateItem,
                                                 const std::optional<QString> &file, bool before);
    void insertEmptyAtCaret(ItemType itemType, const std::optional<QString> &templateItem);
    // A new item of the text kind before `old`, which goes (a figure stays); with `carryOver` the new item
    // takes over the old one's texts, notes and book links.
    BaseItem *replaceTextItem(BaseItem &old, ItemType type, const QString &templateItem, bool carryOver);
    BaseItem *insertFigure(BaseItem &caretItem, const QString &templateItem, const QString &file, bool before,
                           Result<void, Failure> &outcome);
    BaseItem *insertTocContainer(BaseItem &caretItem, const QString &templateItem, bool before);
    BaseItem *insertDualDialogue(BaseItem &caretItem);
    void refreshAlternative(BaseItem &item);
    BaseItem *transformItem(BaseItem &item, const TemplateItem &templateItem, ItemType kind, bool applyToAll);

    EditorTopicContext m_context;
};
