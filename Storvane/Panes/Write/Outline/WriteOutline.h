#pragma once

#include "Panes/Write/WriteOutlineColumn.h"

#include <QPointer>

#include <memory>

class OutlineTree;
class WriteOutlineController;
class WriteOutlineView;

// The Write pane's outline column: the outline tree of the shown revision, its controller and its view,
// made together and wired in setup(). The column owns the view even once the pane has parented it; the
// view goes first, then the controller, then the tree. Main thread only.
class WriteOutline final : public WriteOutlineColumn
{
public:
    WriteOutline();
    ~WriteOutline() override;

    QWidget &view() override;
    EditorDelegate &editorDelegate() override;
    void setup(EditorController &controller, EditorViewValve &valve, ChunkUndoManager *chunkUndo) override;
    std::vector<BaseItem *> serialize() const override;
    void unserialize(const std::vector<BaseItem *> &openItems) override;
    void openFirstIfAllClosed() override;
    void forcesRelayout() override;
    void setFilter(const QString &filter) override;
    void setWhatToShow(int position) override;
    void toggleInOutline(BaseItem &item) override;

    OutlineTree &tree() const { return *m_tree; }
    WriteOutlineController &outlineController() const { return *m_controller; }
    WriteOutlineView &outlineView() const;

private:
    std::unique_ptr<OutlineTree> m_tree;
    std::unique_ptr<WriteOutlineController> m_controller;
    QPointer<WriteOutlineView> m_view;
};
