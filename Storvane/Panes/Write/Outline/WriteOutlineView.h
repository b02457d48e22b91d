#pragma once

#include "Kit/Outline/OutlineView.h"
#include "Kit/TouchBar/TouchBarProvider.h"

#include <functional>
#include <memory>

class BaseItem;
class EditorController;
class EditorViewValve;
class OutlineNode;
class OutlineTreeView;
class QMenu;
class TouchBarBuilder;
class WriteOutlineController;

// The outline beside the Write pane's page editors. On top of the shared outline it sends clicks to its
// controller, offers a context menu per row (select, delete, omit or show a scene), hands every key but
// the arrows to the page editor (which then takes the focus), offers its touch bar in the touch strip
// while it has the focus, and reloads its rows when the appearance changes. Main thread only.
class WriteOutlineView final : public OutlineView, public TouchBarProvider
{
    Q_OBJECT

public:
    WriteOutlineView(WriteOutlineController &outlineController, QWidget *parent = nullptr);
    ~WriteOutlineView() override;

    WriteOutlineController &outlineController() const { return m_outlineController; }
    EditorController *controller = nullptr;
    EditorViewValve *valve = nullptr;
    // Gives the Write pane's search field the focus (unset: the touch bar's search does nothing).
    std::function<void()> focusSearchField;
    std::shared_ptr<TouchBarBuilder> touchbar;

    // The tree's view of this outline.
    OutlineTreeView &treeView() { return *m_treeView; }

    // The node of the last right-clicked row; null when the click hit no item row.
    OutlineNode *clickedItem() const;
    void setClickedItem(OutlineNode *node);
    // The context menu of the clicked row; the caller owns it.
    std::unique_ptr<QMenu> makeContextMenu();

    void selectNode();
    void deleteNode();
    void undo();
    void redo();
    void toggleInOutline(BaseItem &item);
    void forcesRelayout();
    std::shared_ptr<TouchBarBuilder> makeTouchBar() override;

    // Removes exactly the item: one deletion of its whole range, then the sections are numbered again.
    void deleteWholeItem(BaseItem &item);

    void expandNode(OutlineNode &node);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool sheetAttached() const;
    void followAccent();

    WriteOutlineController &m_outlineController;
    std::unique_ptr<OutlineTreeView> m_treeView;
    std::weak_ptr<OutlineNode> m_clickedItem;
    std::weak_ptr<OutlineNode> m_pressedNode;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
