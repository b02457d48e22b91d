/*
 * Builds the outline column from a tree, a controller and a view, and passes the pane's calls on
 * to whichever of them does the work. The parts are joined in the constructor, but the document
 * arrives only in setup(), so serialize, unserialize and setFilter do nothing before that.
 */
#include "WriteOutline.h"

#include "OutlineTree.h"
#include "WriteOutlineController.h"
#include "WriteOutlineView.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/EditorController.h"
#include "Model/Root.h"

WriteOutline::WriteOutline()
    : m_tree(std::make_unique<OutlineTree>())
    , m_controller(std::make_unique<WriteOutlineController>())
    , m_view(new WriteOutlineView(*m_controller))
{
    m_tree->outlineView = &m_view->treeView();
    m_controller->tree = m_tree.get();
    m_controller->writeOutline = m_view;
    WriteOutlineController *controller = m_controller.get();
    // A parent widget may delete the view first; clearing the pointer lets the controller's null
    // checks notice.
    QObject::connect(m_view, &QObject::destroyed, [controller] { controller->writeOutline = nullptr; });
}

WriteOutline::~WriteOutline()
{
    // The pointer is null when a parent has already deleted the view, and deleting null does
    // nothing.
    delete m_view.data();
    m_controller.reset();
    m_tree.reset();
}

WriteOutlineView &WriteOutline::outlineView() const
{
    return *m_view;
}

QWidget &WriteOutline::view()
{
    return *m_view;
}

EditorDelegate &WriteOutline::editorDelegate()
{
    return *m_controller;
}

void WriteOutline::setup(EditorController &controller, EditorViewValve &valve, ChunkUndoManager *chunkUndo)
{
    // A callback, so the tree gets the root of the revision shown at the time it asks.
    m_tree->rootItem = [&controller]() -> BaseItem * { return &controller.rootItem(); };
    m_controller->controller = &controller;
    m_controller->editorView = &valve;
    m_controller->chunkUndoManager = chunkUndo;
    m_view->controller = &controller;
    m_view->valve = &valve;
    m_controller->setup();
}

std::vector<BaseItem *> WriteOutline::serialize() const
{
    return m_controller->controller ? m_tree->serialize() : std::vector<BaseItem *>();
}

void WriteOutline::unserialize(const std::vector<BaseItem *> &openItems)
{
    if (m_controller->controller)
        m_tree->unserialize(openItems);
}

void WriteOutline::openFirstIfAllClosed()
{
    m_controller->openFirstIfAllClosed();
}

void WriteOutline::forcesRelayout()
{
    m_view->forcesRelayout();
}

void WriteOutline::setFilter(const QString &filter)
{
    if (!m_controller->controller)
        return;
    // Cached row lists were made under the old filter, so they go before the tree filters and the
    // view asks again.
    m_controller->cacheForChildrenAndGaps.clear();
    m_tree->filter(filter);
}

// The rows draw what the user default "outlineImage" says; the pane has stored the position there.
void WriteOutline::setWhatToShow(int)
{
    m_view->reloadData();
}

void WriteOutline::toggleInOutline(BaseItem &item)
{
    m_view->toggleInOutline(item);
}
