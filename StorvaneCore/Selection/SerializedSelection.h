#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

class BaseItem;
class Revision;
class Selection;
class SelectionEditor;

// A value copy of a text selection, taken to put it back later: by undo records and by the saved view
// state of a pane. In memory only. It names its items by pointer; items are model objects that a
// deletion leaves in memory (removed from their context), so a copy may name deleted items, which the
// core setter then refuses.
class SerializedSelection
{
public:
    // A copy of the selection's ends, affinity and existence, with a fresh uid; all ends absent when it
    // does not exist.
    explicit SerializedSelection(const Selection &selection);
    // A caret at offset 0 of the item, with left affinity; no uid.
    static SerializedSelection caretAtStartOf(BaseItem &item);

    BaseItem *item = nullptr;
    std::optional<qsizetype> offset;
    BaseItem *endItem = nullptr;
    std::optional<qsizetype> endOffset;
    std::optional<bool> leftAffinity;
    std::optional<QString> uid;
    bool exists = false;
    const Selection *selection = nullptr;

    bool collapsed() const;
    // The same ends as the selection (affinity, existence and uid are not compared).
    bool equals(const Selection &selection) const;
    // Puts the copy back into a live selection; true when the core setter was called (even when it
    // refused the ends).
    bool restore(Selection &selection, bool insideUndoOrRedo) const;
    // "SS: item offset endItem endOffset affinity uid"; absent parts read "-".
    QString description() const;

private:
    SerializedSelection() = default;
};

// An undo record: the selection of an editor at one moment and the revision the editor showed.
struct SelectionPlusRevision
{
    SerializedSelection serializedSelection;
    SelectionEditor *controller = nullptr;
    Revision *revision = nullptr;

    QString description() const;
};
