/*
 * Hosts one editor view in a pane and ties it to the window's editor controller. The constructor
 * builds the widgets, and the first willAppear connects view, controller, insertor and printing.
 * Each didAppear with a live controller restores the zoom and queues locateCursor, which shows the
 * hidden scroll area again, scrolls it and takes the focus. The controller can go away before the
 * pane does, so the undo and redo hooks and the steps after that first setup ask controllerAlive
 * first.
 */
#include "EditorHostPane.h"

#include "EditorView.h"
#include "FindTools.h"
#include "PageView.h"
#include "Printing/WriterPrinting.h"
#include "ShortcutInsertor.h"

#include "Document/SVWindow.h"
#include "Editor/Dispatcher.h"
#include "Editor/EditorController.h"
#include "Editor/EditorObserver.h"
#include "Model/Page.h"
#include "Services/Constants.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "ViewControllers/SharedClasses/Panes/PaneDescription.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString zoomIndexKey = QStringLiteral("zoomIndex");

} // namespace

EditorHostPane::EditorHostPane()
    : m_root(&adoptRootView(new QWidget))
{
    auto *layout = new QVBoxLayout(m_root);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = EditorView::makeInScrollArea(m_root);
    layout->addWidget(m_view->scrollArea());
    m_valve.activeView = m_view;
}

EditorHostPane::~EditorHostPane()
{
    // The port is cleared here because m_insertor is destroyed right after this body, and the view
    // must not keep a pointer to it. The observer added in willAppear is taken back too.
    if (controllerAlive()) {
        m_view->setInsertorPort(nullptr);
        if (EditorObserver *observer = m_controller->coreDataObserver())
            m_controller->remove(*observer);
    }
}

bool EditorHostPane::controllerAlive() const
{
    // The raw pointer alone cannot tell that the controller was destroyed; the weak pointer taken
    // from its lifetime() can. Before the first willAppear m_controller is null, which also gives
    // false.
    return m_controller && !m_controllerAlive.expired();
}

TabGroups EditorHostPane::tabGroups() const
{
    return {{QStringLiteral("SubToolbarScene"), QStringLiteral("SubToolbarNote"), QStringLiteral("SubToolbarText"),
             QStringLiteral("SubToolbarCard")},
            {loc(LocalizedString::WRITE_TABGROUPS_TOOLBAR_CHARACTERS_IN_SCENE),
             loc(LocalizedString::WRITE_TABGROUPS_TOOLBAR_NOTES),
             loc(LocalizedString::WRITE_TABGROUPS_TOOLBAR_TEXT_ATTRIBUTES),
             loc(LocalizedString::WRITE_TABGROUPS_TOOLBAR_CARDS)}};
}

void EditorHostPane::willAppear(PaneDescription &description, WindowToolbar &toolbar, Dispatcher &dispatcher, bool reuse)
{
    Pane::willAppear(description, toolbar, dispatcher, reuse);
    m_description = &description;
    // Everything below happens once per pane. A later appearance only refreshes m_description, so
    // the observer is not added a second time and the view keeps its insertor.
    if (m_controller)
        return;
    EditorController &controller = description.editorController();
    m_controller = &controller;
    m_controllerAlive = controller.lifetime();
    m_insertor = std::make_unique<ShortcutInsertor>(controller);
    m_view->setInsertorPort(m_insertor.get());
    m_view->setup(controller, m_valve);
    installPrinting(*m_root, controller, [this] { return std::vector<EditorView *>{m_view}; });
    // The window's first layout; its pages reach the view through the "Main" observer's passes.
    controller.setup();
    if (EditorObserver *observer = controller.coreDataObserver())
        controller.add(*observer, true);
    // The editor is shown once it has been scrolled into place.
    m_view->scrollArea()->hide();
}

void EditorHostPane::didAppear(PaneDescription &description, bool reuse)
{
    Pane::didAppear(description, reuse);
    if (!controllerAlive())
        return;
    // The zoom kept by updatePaneDescription wins over the controller's "zoom-index" metadata.
    // With neither, stored stays empty and zoomIndexFromMetadata has to choose the index.
    const QVariant kept = description.dynamicValues.value(zoomIndexKey);
    std::optional<qint64> stored;
    if (kept.isValid())
        stored = kept.toLongLong();
    else if (const auto metadata = m_controller->metadata(QStringLiteral("zoom-index")))
        stored = metadata->toInteger();
    m_view->zoom(EditorView::zoomIndexFromMetadata(stored));
    m_view->refit();
    installFindTools(*this, *m_root->window(), m_valve, {m_view}, nullptr);
    if (!m_controller->startItem())
        m_controller->selectFirstEditable();
    // The pane's lifetime is tested before `this` is used; locateCursor then tests the controller
    // separately, since either of the two can go first.
    std::weak_ptr<const void> alive = m_lifetime;
    m_controller->dispatcher().addPostAction(QStringLiteral("Locate Cursor"), [this, alive] {
        if (!alive.expired())
            locateCursor();
    });
}

void EditorHostPane::locateCursor()
{
    if (!controllerAlive())
        return;
    const qint64 first = m_controller->firstPageWithoutTitle();
    std::vector<PageView *> pages = m_view->pageViews();
    // The page index is applied to the views from top to bottom, so they are ordered by y first,
    // on a copy that leaves the view's own list alone.
    std::stable_sort(pages.begin(), pages.end(), [](PageView *a, PageView *b) { return a->y() < b->y(); });
    m_view->scrollArea()->show();
    m_view->refit();
    double y = 0;
    const bool found = first >= 0 && first < qint64(pages.size());
    if (found)
        y = pages[std::size_t(first)]->y() + 1;
    // A page after the first is scrolled to 64 above its top, so that some of what precedes it
    // stays in view: a page at y 900 gives 901 - 65 = 836. When no view matches the index, y is 0
    // or -65, and the scroll bar clamps a value below its range to its minimum.
    if (first > 0)
        y -= 65;
    m_view->scrollArea()->horizontalScrollBar()->setValue(0);
    m_view->scrollArea()->verticalScrollBar()->setValue(int(y));
    // The index counts from 0 and goTo gets a number counted from 1, so index 2 is passed as 3.
    if (found)
        m_controller->goTo(int(first) + 1);
    if (auto *window = qobject_cast<SVWindow *>(m_view->window())) {
        window->setDefaultFirstResponder(m_view);
        window->makeFirstResponder(m_view);
    } else {
        m_view->setFocus(Qt::OtherFocusReason);
    }
}

void EditorHostPane::updatePaneDescription()
{
    if (m_description)
        m_description->dynamicValues.insert(zoomIndexKey, m_view->zoomIndex());
}

QWidget *EditorHostPane::firstPageView()
{
    EditorView *view = m_valve.activeView;
    // An empty list has to leave here, because min_element would return its end, which must not be
    // dereferenced.
    if (!view || view->pageViews().empty())
        return nullptr;
    return *std::min_element(view->pageViews().begin(), view->pageViews().end(), [](PageView *a, PageView *b) {
        return a->page().managedNumber() < b->page().managedNumber();
    });
}

void EditorHostPane::centerCaretIfNotVisible()
{
    if (EditorView *view = m_valve.activeView)
        view->centerCaretIfNotVisible();
}

void EditorHostPane::willUndoChunk()
{
    if (controllerAlive())
        m_controller->willUndo();
}

void EditorHostPane::willRedoChunk()
{
    if (controllerAlive())
        m_controller->willRedo();
}

void EditorHostPane::didUndoChunk()
{
    if (controllerAlive())
        m_controller->didUndo();
}

void EditorHostPane::didRedoChunk()
{
    if (controllerAlive())
        m_controller->didRedo();
}
