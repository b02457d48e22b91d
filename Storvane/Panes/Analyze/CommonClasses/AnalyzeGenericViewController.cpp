/*
 * Builds the report of one analysis group from two sources. A selection change arrives in
 * selectionObjectsDidChange() and goes through selected(), which reads the shared selection; a
 * filter or dark mode change goes through rebuildReport(), which asks the list for its elements.
 * Both end in the report panel's generateReport(). The panels are not kept in fields but looked up
 * in the split view by position, so setUp() has to run before the group is shown. Filter settings
 * are read from the package metadata on appearing, and written on a filter change and on leaving.
 */
#include "Panes/Analyze/CommonClasses/AnalyzeGenericViewController.h"

#include "Panes/Analyze/CommonClasses/AnalyzeGenericFilterViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericReporterViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGroupContext.h"

#include "Kit/Lists/GenericListViewController.h"
#include "Kit/Menu/MenuManager.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Foundation/KeyedArchive.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Services/DarkMode.h"
#include "Foundation/FatalError.h"
#include "Services/NamedColors.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QSplitterHandle>

namespace {

// The filter panel's direct children whose name marks them as its placeholder, shown until the group
// is first shown; every other child shows the other way round.
void showGroupPlaceholders(QWidget &filterPanel, bool placeholders)
{
    // A child is visible when both sides of the comparison agree: with placeholders true, an
    // "if_empty" child gives true == true and shows, while another gives false == true and hides.
    // Only direct children are switched; what lies inside them follows its parent.
    for (QWidget *child : filterPanel.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setVisible(child->objectName().startsWith(QLatin1String("if_empty")) == placeholders);
}

} // namespace

AnalyzeGenericViewController::AnalyzeGenericViewController(QWidget *parent)
    : QWidget(parent)
    , m_splitter(new QSplitter(Qt::Horizontal, this))
{
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_splitter);
}

// Fills in the references only; the panels are still missing until setUp() is called.
AnalyzeGenericViewController::AnalyzeGenericViewController(const AnalyzeGroupContext &context, const QString &name,
                                                           QWidget *parent)
    : AnalyzeGenericViewController(parent)
{
    setObjectName(name);
    setController(context.controller);
    setPackageManager(context.packageManager);
    setPaneDescription(context.paneDescription);
}

// Covers a group destroyed while still shown. Filters are not stored from here: the key comes from
// keyNameForSerialisation(), which is pure virtual and no longer has its override once the derived
// part is gone.
AnalyzeGenericViewController::~AnalyzeGenericViewController()
{
    endRegistrations();
}

void AnalyzeGenericViewController::setUp(QWidget *list, AnalyzeGenericReporterViewController *report,
                                         AnalyzeGenericFilterViewController *filter)
{
    // viewWillAppear() and rebuildReport() use these without a null check, so a missing one has to
    // stop the group here. Only the list may be null.
    if (!report || !filter || !m_paneDescription || !m_packageManager || !m_controller)
        fatalError(QStringLiteral("An analysis group needs its report, filter panel, pane description, package and "
                                  "controller"));
    // The order of the addWidget() calls is what reporterVC(), filterViewController() and
    // genericListVC() rely on: list, report, filter holder.
    if (list)
        m_splitter->addWidget(list);
    m_splitter->addWidget(report);
    // The filter panel sits in a holder of its own: its cover becomes a child of the holder, where the
    // split view would otherwise take it for a further panel.
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("filterHolder"));
    auto *holderLayout = new QHBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(filter);
    m_splitter->addWidget(holder);
    // The dividers stay where the group puts them.
    for (int index = 0; index < m_splitter->count(); ++index)
        m_splitter->handle(index)->setEnabled(false);
    if (list)
        list->setFixedWidth(listWidth);
    holder->setFixedWidth(filterWidth);
    // The report is the only panel with a stretch factor, so it takes up the width gained or lost
    // when the window is resized.
    m_splitter->setStretchFactor(m_splitter->indexOf(report), 1);

    filter->setPackageManager(m_packageManager);
    report->setPackageManager(m_packageManager);
    report->setController(m_controller);
    m_selectionObjects = &m_paneDescription->selectionObjects();
    // The raw pointer cannot tell whether the selection objects still exist. This weak reference
    // can, and endRegistrations() checks it before using the pointer.
    m_selectionAlive = m_selectionObjects->lifetime();
    m_selectionObjects->activate();
    m_selectionObjects->add(*this);
    // Marks the registration as made, so that the first viewWillAppear() does not add the group a
    // second time. Leaving clears the flag, and the next showing adds it again.
    m_selectionDelegate = true;
    showGroupPlaceholders(*filter, true);
    filter->printFunction = [this] { print(); };
}

AnalyzeGenericReporterViewController *AnalyzeGenericViewController::reporterVC() const
{
    // With three panels the report is at index 1, with two at index 0. Before setUp() the split
    // view is empty and the result is null.
    const int count = m_splitter->count();
    return count >= 2 ? qobject_cast<AnalyzeGenericReporterViewController *>(m_splitter->widget(count - 2)) : nullptr;
}

AnalyzeGenericFilterViewController *AnalyzeGenericViewController::filterViewController() const
{
    // The last panel is the holder, not the filter panel, which is found as the holder's direct
    // child by its type. A cover placed in the same holder therefore does not get in the way.
    const int count = m_splitter->count();
    return count >= 1 ? m_splitter->widget(count - 1)->findChild<AnalyzeGenericFilterViewController *>(
                            QString(), Qt::FindDirectChildrenOnly)
                      : nullptr;
}

GenericListViewController *AnalyzeGenericViewController::genericListVC() const
{
    // A dynamic_cast is needed because the list interface is a second base beside QWidget, as in
    // EmptyViewController, and qobject_cast works on QObject classes only.
    const int count = m_splitter->count();
    return count >= 3 ? dynamic_cast<GenericListViewController *>(m_splitter->widget(count - 3)) : nullptr;
}

QList<ManagedObject *> AnalyzeGenericViewController::listElements() const
{
    QList<ManagedObject *> elements;
    if (GenericListViewController *list = genericListVC())
        for (ManagedObject *element : list->elements())
            elements.append(element);
    return elements;
}

void AnalyzeGenericViewController::rebuildReport()
{
    // The two closing flags are the reverse of those selected() passes, which is how a rebuild
    // differs from a report for a new selection.
    reporterVC()->generateReport({}, listElements(), filterViewController()->filters(), false, true);
}

void AnalyzeGenericViewController::viewWillAppear()
{
    // A second call while shown would register again and put the stored filters over the current
    // controls.
    if (m_shown)
        return;
    m_shown = true;
    DarkMode::shared().add(this, [this](bool) { rebuildReport(); });
    m_darkModeClient = true;
    m_membership.join(m_controller);
    if (!m_selectionDelegate) {
        m_selectionObjects->add(*this);
        m_selectionDelegate = true;
    }

    AnalyzeGenericFilterViewController *filter = filterViewController();
    filter->beforeSelected();
    // A stored entry that is not data, or data that is no filter configuration, leaves the controls as
    // they are: the document opens whatever its metadata holds.
    if (const std::optional<ArchiveValue> stored = m_packageManager->metadata()->metadata(keyNameForSerialisation()))
        if (const std::optional<QByteArray> data = stored->toData())
            filter->restore(*data);
    restoreListState();
    m_paneDescription->update = [] {};

    // An existing selection of the group's kind is kept; otherwise the first element is selected.
    // A group that does not override firstElement() gets null and selects nothing.
    if (m_selectionObjects->selected(selectionObjectsKind()).empty())
        if (ManagedObject *element = firstElement())
            m_selectionObjects->select(SelectionObjectsCategory::select, selectionObjectsKind(),
                                       SelectedObjects{SelectedObject(element)}, true, SelectionMode::set, false);
}

void AnalyzeGenericViewController::viewDidAppear()
{
    AnalyzeGenericFilterViewController *filter = filterViewController();
    showGroupPlaceholders(*filter, false);
    restoreListState();
    // Set only after viewWillAppear() has restored the controls, so on the first showing that
    // restore cannot store the filters or build a report through this handler.
    filter->whenUpdated = [this] {
        storeFilters();
        rebuildReport();
    };
    placeDividers();
    addToMenuItems();
    if (GenericListViewController *list = genericListVC())
        list->makeFirstResponder();
}

void AnalyzeGenericViewController::viewWillDisappear()
{
    if (!m_shown)
        return;
    m_shown = false;
    endRegistrations();
    // Also gives a group whose filters were never touched its metadata entry.
    storeFilters();
    if (GenericListViewController *list = genericListVC()) {
        QVariantList state;
        for (const QVariant &value : list->listSerialisation())
            state.append(value);
        m_paneDescription->dynamicValues.insert(outlineKey(), state);
    } else {
        // Without a list, an entry left under this key would be stale, so it is dropped.
        m_paneDescription->dynamicValues.remove(outlineKey());
    }
}

// Runs on leaving and again from the destructor. The flags are cleared after use, so the second
// run skips the dark mode and selection removals already done.
void AnalyzeGenericViewController::endRegistrations()
{
    if (m_darkModeClient)
        DarkMode::shared().remove(this);
    m_darkModeClient = false;
    m_membership.leave();
    removeFromMenuItems();
    if (m_selectionDelegate && !m_selectionAlive.expired())
        m_selectionObjects->remove(*this);
    m_selectionDelegate = false;
}

void AnalyzeGenericViewController::storeFilters()
{
    // A configuration without a JSON form is not stored; the next showing keeps the controls as loaded.
    if (const std::optional<QByteArray> json = filterViewController()->filters().serialize())
        m_packageManager->metadata()->set(ArchiveValue(*json), keyNameForSerialisation());
}

void AnalyzeGenericViewController::restoreListState()
{
    GenericListViewController *list = genericListVC();
    if (!list)
        return;
    // Looking up the entry itself keeps "nothing stored", which leaves the list alone, apart from
    // a stored empty state, which is passed on.
    const auto stored = m_paneDescription->dynamicValues.constFind(outlineKey());
    if (stored == m_paneDescription->dynamicValues.cend())
        return;
    const QVariantList values = stored->toList();
    list->restoreListState(std::vector<QVariant>(values.begin(), values.end()));
}

// Gives the side panels their fixed widths and the report the rest. At a width of 1200 with three
// panels the sizes start as 250, 0, 250, the rest is 700, and the result is 250, 700, 250; with
// two panels it is 950, 250. A width of 400 with three panels leaves -100, which becomes 0.
void AnalyzeGenericViewController::placeDividers()
{
    QList<int> sizes;
    const int count = m_splitter->count();
    const int width = m_splitter->width();
    for (int index = 0; index < count; ++index)
        sizes.append(index == count - 1 ? filterWidth : index == count - 2 ? 0 : listWidth);
    int rest = width;
    for (int size : sizes)
        rest -= size;
    sizes[count - 2] = std::max(rest, 0);
    m_splitter->setSizes(sizes);
}

void AnalyzeGenericViewController::selected()
{
    if (!m_selectionObjects)
        return;
    QList<ManagedObject *> objects;
    // Selected objects that hold something other than a ManagedObject pointer are passed over.
    for (const SelectedObject &object :
         m_selectionObjects->objectsFor(SelectionObjectsCategory::select, selectionObjectsKind()))
        if (ManagedObject *const *managed = std::get_if<ManagedObject *>(&object))
            objects.append(*managed);
    AnalyzeGenericReporterViewController *report = reporterVC();
    AnalyzeGenericFilterViewController *filter = filterViewController();
    report->generateReport({}, objects, filter->filters(), true, false);
    // A report that needs elements shows its message beside a covered filter panel; the cover goes
    // under the filter panel only, so that the report's message stays in view.
    const bool cover = objects.isEmpty() && !report->somethingToShow(objects);
    // The cover sits beside the panel, in its parent, and is looked for there to be removed again.
    PlaceholderRequest request;
    request.cover = filter;
    request.hideIf = cover;
    request.width = 500;
    request.bgColor = namedColorInspector().current();
    EmptyState::toggle(request);
}

void AnalyzeGenericViewController::print()
{
    reporterVC()->doPrint();
}

void AnalyzeGenericViewController::revisionChanged()
{
    // Hands the list the controller's current revision; the report is not built here.
    if (GenericListViewController *list = genericListVC())
        list->reload(&m_controller->revision());
}

// The arguments are ignored: a change of any category or kind leads to selected(), which reads the
// group's own kind afresh.
void AnalyzeGenericViewController::selectionObjectsDidChange(SelectionObjectsCategory, SelectionObjectsKind,
                                                             const SelectedObjects &, bool)
{
    selected();
}

void AnalyzeGenericViewController::addToMenuItems()
{
    QWidget *w = window();
    // A screen not yet placed in its window has itself or the pane's root as its window.
    if (!m_shown || !w || !w->isVisible())
        return;
    // Lets the method be called repeatedly, or after a move to another window, without doubling
    // the entries.
    removeFromMenuItems();
    m_menuWindow = w;
    MenuManager &menus = MenuManager::shared(this, *w);
    // Each add() has to come directly before the lines that fill in its entry, since
    // currentMenuEntry() takes no identifier. The checkers and actions ask the controller and
    // report when they run, so they follow later changes.
    menus.add(MenuItemId::menuCut);
    menus.currentMenuEntry()->selector = QByteArrayLiteral("cut");
    menus.currentMenuEntry()->action = [] {};
    menus.add(MenuItemId::menuPaste);
    menus.currentMenuEntry()->selector = QByteArrayLiteral("paste");
    menus.currentMenuEntry()->action = [] {};
    menus.add(MenuItemId::menuNextRevision);
    menus.currentMenuEntry()->action = [this] { (void)m_controller->revisions().nextRevision(); };
    menus.currentMenuEntry()->checker = [this] { return !m_controller->revisions().isLastRevision(); };
    menus.add(MenuItemId::menuPreviousRevision);
    menus.currentMenuEntry()->action = [this] { (void)m_controller->revisions().previousRevision(); };
    menus.currentMenuEntry()->checker = [this] { return !m_controller->revisions().isFirstRevision(); };
    menus.add(MenuItemId::menuPrint);
    menus.currentMenuEntry()->action = [this] { print(); };
    menus.currentMenuEntry()->checker = [this] { return reporterVC()->canPrint(); };
}

void AnalyzeGenericViewController::removeFromMenuItems()
{
    // The QPointer becomes null when the window is destroyed, which skips the lookup of its menus.
    if (m_menuWindow)
        if (MenuManager *menus = MenuManager::existing(*m_menuWindow))
            menus->removeEntries(this);
    // Entries in a window that went first hold nothing of this group any more.
    MenuManager::release(this);
    m_menuWindow = nullptr;
}
