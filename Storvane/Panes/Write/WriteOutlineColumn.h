#pragma once

#include <functional>
#include <memory>
#include <vector>

class BaseItem;
class ChunkUndoManager;
class EditorController;
class EditorDelegate;
class EditorViewValve;
class QString;
class QWidget;

// What the Write pane needs of the outline in its left column: a view to place below the search field,
// the tree of the shown revision, which rows are open, the filter and what its rows show. The pane makes
// the column through make(), from the factory the outline registers (tests register their own). Main
// thread only.
class WriteOutlineColumn
{
public:
    using Factory = std::function<std::unique_ptr<WriteOutlineColumn>()>;

    // Replaces the factory of make() and answers the one it replaced.
    static Factory setFactory(Factory factory);
    // A new column from the factory; without one a fatal error.
    static std::unique_ptr<WriteOutlineColumn> make();

    virtual ~WriteOutlineColumn();

    // The outline's view; the pane parents and places it. It lives as long as the column.
    virtual QWidget &view() = 0;
    // What the pane registers with the window's controller (and removes again before the column goes).
    virtual EditorDelegate &editorDelegate() = 0;
    // Once, on the pane's first appearance: builds the tree of the controller's revision. The controller,
    // the valve and the chunked undo outlive the column.
    virtual void setup(EditorController &controller, EditorViewValve &valve, ChunkUndoManager *chunkUndo) = 0;
    // The items whose rows are open, and opening them again.
    virtual std::vector<BaseItem *> serialize() const = 0;
    virtual void unserialize(const std::vector<BaseItem *> &openItems) = 0;
    // Opens the first row when no row is open.
    virtual void openFirstIfAllClosed() = 0;
    virtual void forcesRelayout() = 0;
    // The search field's text: only rows whose text holds every word of it are shown.
    virtual void setFilter(const QString &filter) = 0;
    // The position chosen in the pop-up of what rows show (the user default "outlineImage").
    virtual void setWhatToShow(int position) = 0;
    // Show in Outline: the nearest expandable row at or above the item's row is collapsed when expanded
    // and expanded otherwise, and the item's row is scrolled into view.
    virtual void toggleInOutline(BaseItem &item) = 0;
};
