/*
 * Keeps the references, the view built on demand and the list split that panes build on.
 * References come first, since building the view may already read them; view() then loads the
 * widget once and watches its show and hide events, which drive the appear hooks. The split
 * follows the same order: prepared while loading, placed on appearing, and only from then on are
 * divider moves stored. The controller and the selection objects are reached through accessors
 * that answer null once their lifetime token has expired, so the result is checked at each use.
 */
#include "InspectorPaneController.h"

#include "Kit/Binding/Bindable.h"

#include "Editor/EditorController.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"

#include <QEvent>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>

InspectorPaneController::InspectorPaneController() = default;

InspectorPaneController::~InspectorPaneController()
{
    if (EditorController *editor = controller(); editor && editor->delegates().contains(*this))
        editor->delegates().remove(*this);
    if (SelectionObjects *selection = selectionObjects())
        selection->remove(*this);
    // A parent widget may have deleted the view already; m_view is then null and nothing is
    // deleted twice.
    if (m_view) {
        // The view's children may call back into the pane while they go; the pane is no longer there.
        m_view->removeEventFilter(this);
        delete m_view.data();
    }
}

void InspectorPaneController::setReferences(const InspectorPaneReferences &references)
{
    m_selectionObjects = references.selectionObjects;
    m_selectionObjectsAlive = m_selectionObjects ? m_selectionObjects->lifetime() : std::weak_ptr<const void>();
    m_window = references.window;
    m_controller = references.controller;
    m_controllerAlive = m_controller ? m_controller->lifetime() : std::weak_ptr<const void>();
    // This pointer and the three below carry no lifetime token, so what they name has to stay
    // alive as long as the pane uses it.
    m_packageManager = references.packageManager;
    m_objectContext = references.objectContext;
    m_paneDescription = references.paneDescription;
    m_editorValve = references.editorValve;
}

QWidget *InspectorPaneController::window() const
{
    return m_window.data();
}

SelectionObjects *InspectorPaneController::selectionObjects() const
{
    return m_selectionObjects && !m_selectionObjectsAlive.expired() ? m_selectionObjects : nullptr;
}

EditorController *InspectorPaneController::controller() const
{
    return m_controller && !m_controllerAlive.expired() ? m_controller : nullptr;
}

void InspectorPaneController::editThroughController(std::initializer_list<Bindable *> controls)
{
    for (Bindable *control : controls) {
        // The controller is looked up when the edit runs, not when the control is bound, so a
        // controller that has gone by then leaves a plain change. The closure holds this pane, so
        // a control must not run an edit after the pane is destroyed.
        control->runEdit = [this](const QString &name, const std::function<void()> &change) {
            if (EditorController *editor = controller())
                editor->structuralEdit(name, change);
            else
                change();
        };
    }
}

QWidget *InspectorPaneController::view()
{
    // m_loading stops a second load from inside the first: view() called within loadView() gets
    // null, as m_view is not set yet, and within viewDidLoad() it gets the new widget. If the view
    // is deleted from outside, the next call loads another.
    if (!m_view && !m_loading) {
        m_loading = true;
        m_view = loadView();
        m_view->installEventFilter(this);
        viewDidLoad();
        m_loading = false;
    }
    return m_view;
}

QWidget *InspectorPaneController::loadView()
{
    return new QWidget;
}

bool InspectorPaneController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::Show)
            viewWillAppear();
        else if (event->type() == QEvent::Hide)
            viewWillDisappear();
    }
    // The base answers false, so the view still handles the event itself.
    return QObject::eventFilter(watched, event);
}

void InspectorPaneController::selectionChanged(BaseItem *, BaseItem *)
{
}

void InspectorPaneController::coreDataChanged(const CoreDataNotificationObject &)
{
}

void InspectorPaneController::revisionChanged()
{
}

void InspectorPaneController::traitsChanged()
{
}

void InspectorPaneController::selectFirst()
{
}

void InspectorPaneController::selectionObjectsDidChange(SelectionObjectsCategory, SelectionObjectsKind,
                                                        const SelectedObjects &, bool)
{
}

// The split ------------------------------------------------------------------------------------------------------

void InspectorPaneController::preparSplitViewWhenDidLoad(QSplitter *splitView, QWidget *listView, const QString &key)
{
    m_splitKey = splitKeyPrefix() + key;
    if (!splitView)
        return;
    splitView->setOrientation(Qt::Vertical);
    splitView->setHandleWidth(1);
    // Stretch 0 for the list and 1 for the others: when the column grows by 100, the areas below
    // the list take the 100.
    for (int index = 0; index < splitView->count(); ++index) {
        const bool adjusts = splitViewShouldAdjustSizeOfSubview(*splitView, splitView->widget(index));
        splitView->setStretchFactor(index, adjusts ? 1 : 0);
    }
    QObject::connect(splitView, &QSplitter::splitterMoved, this,
                     [this, splitView](int, int) { splitViewDidResizeSubviews(splitView); });
    if (splitView->count() == 0 || !listView)
        return;
    QWidget *listArea = splitView->widget(0);
    // A missing layout is created; an area that has a layout of another kind is left as it is,
    // without the list.
    auto *layout = listArea->layout() ? qobject_cast<QVBoxLayout *>(listArea->layout()) : new QVBoxLayout(listArea);
    if (!layout)
        return;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(listView);
}

void InspectorPaneController::prepareSplitViewWhenWillAppear(QSplitter &splitView)
{
    double position = defaultSplitPosition;
    if (m_packageManager && m_packageManager->metadata()) {
        const std::optional<ArchiveValue> stored = m_packageManager->metadata()->metadata(m_splitKey.value_or(QString()));
        // A missing or unreadable height becomes -1, which fails the test below and leaves the
        // default.
        const double height = stored ? stored->toDouble().value_or(-1) : -1;
        // A height that does not fit the column would hide the details (or the list) entirely.
        const int column = splitView.height() - splitView.handleWidth();
        // In a column 601 high with a handle of 1, a stored 450 is used and a stored 700 gives way
        // to 300. A column without height yet cannot be compared, so any finite height from 0 up
        // is taken.
        if (std::isfinite(height) && height >= 0 && (column <= 0 || height <= column))
            position = height;
    }
    if (splitView.count() >= 2) {
        QList<int> sizes = splitView.sizes();
        int total = 0;
        for (int size : sizes)
            total += size;
        const int first = int(std::lround(position));
        // The second area gets what the list leaves: 200 and 400 with the divider at 300 become
        // 300 and 300. With a total of 250 it gets 0 rather than a negative size.
        sizes[0] = first;
        sizes[1] = std::max(0, total - first);
        for (int index = 2; index < sizes.size(); ++index)
            sizes[index] = 0;
        splitView.setSizes(sizes);
    }
    // Set only after the divider is placed and not cleared again here, so later appearances keep
    // storing moves.
    m_splitViewBeingListened = true;
}

void InspectorPaneController::splitViewDidResizeSubviews(QSplitter *splitView)
{
    if (!m_splitKey || !splitView || !m_splitViewBeingListened || !m_packageManager || !m_packageManager->metadata())
        return;
    if (splitView->count() == 0)
        return;
    m_packageManager->metadata()->set(ArchiveValue(double(splitView->sizes().front())), *m_splitKey);
}

bool InspectorPaneController::splitViewShouldAdjustSizeOfSubview(const QSplitter &splitView,
                                                                 const QWidget *subview) const
{
    return splitView.count() == 0 || splitView.widget(0) != subview;
}
