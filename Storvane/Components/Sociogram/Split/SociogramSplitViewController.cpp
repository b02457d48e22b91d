/*
 * Builds the three columns of the screen and ties them to the editor controller and to one shared
 * selection. The constructor wires the callbacks of the list and the inspector; registration waits
 * until the screen is shown, and hiding undoes it, with m_shown keeping the two in step. A changed
 * revision comes in through the delegate calls and ends in reload(). Printing takes the canvas
 * from the page and the printer from printerChooser.
 */
#include "Components/Sociogram/Split/SociogramSplitViewController.h"

#include "Components/Sociogram/Editor/SociogramEditorViewController.h"
#include "Components/Sociogram/List/SociogramListViewController.h"
#include "Components/Sociogram/LabView.h"
#include "Components/Sociogram/Page/SociogramViewController.h"
#include "Components/Sociogram/Split/SociogramPrinting.h"

#include "EditorView/Printing/PrintOperation.h"

#include "Kit/Alerts/Alerts.h"
#include "Kit/Alerts/RevisionQuestions.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Menu/MenuManager.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/Panes/SideColumns.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorRevisions.h"
#include "Editor/NotchKind.h"
#include "Editor/UndoStep.h"
#include "Model/Charakter.h"
#include "Model/Revision.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Selection/SelectionObjects.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPrinter>
#include <QShowEvent>
#include <QSplitter>

SociogramSplitViewController::SociogramSplitViewController(EditorController &controller,
                                                           PackageManager &packageManager,
                                                           PaneDescription &paneDescription, QWidget *parent)
    : QWidget(parent)
    , m_controller(&controller)
    , m_packageManager(&packageManager)
    , m_paneDescription(&paneDescription)
    , m_controllerAlive(controller.lifetime())
    , m_selectionAlive(paneDescription.selectionObjects().lifetime())
{
    setObjectName(QStringLiteral("SociogramSplit"));
    m_splitter = SideColumns::makeSplitter(*this);

    m_list = new SociogramListViewController(m_splitter);
    m_list->setObjectName(QStringLiteral("sociogramList"));
    auto listDelegate
        = std::make_unique<OrganizeSociogramListDelegate>(controller, packageManager, selectionObjects(), this);
    listDelegate->emptyMessageTitle = loc(LocalizedString::ORGANIZE_SOCIOGRAM_LIST_TITLE);
    listDelegate->emptyMessageText = loc(LocalizedString::ORGANIZE_SOCIOGRAM_LIST_TEXT);
    // Taken before the delegate moves into the list below. Moving the unique_ptr leaves the object
    // where it is, so the pointer in the button's action stays good after the move.
    OrganizeSociogramListDelegate *creator = listDelegate.get();
    listDelegate->setAction(loc(LocalizedString::ORGANIZE_LIST_ADD_BUTTON), [creator](QWidget *) { creator->create(); });
    listDelegate->whenAction = [this](Sociogram *sociogram) {
        if (!sociogram || !m_controller->editable())
            return;
        UndoStep::run(*m_controller, QStringLiteral("Duplicate Sociogram"), [sociogram] { sociogram->cloneItself(); });
    };
    // m_page is still null when this callback is made. The lambda captures this and reads the
    // member when it runs, by which time the constructor has set it.
    listDelegate->saveAction = [this](Sociogram *) { m_page->saveImage(); };
    listDelegate->deleteAction = [this](Sociogram *sociogram) {
        if (!sociogram || !m_controller->editable())
            return;
        UndoStep::run(*m_controller, QStringLiteral("Delete Sociogram"), [&] { m_controller->pageQueries().destroy(*sociogram); });
    };
    m_list->listViewDelegate = std::move(listDelegate);
    m_list->setFixedWidth(sideWidth);
    m_splitter->addWidget(m_list);

    m_page = new SociogramViewController(controller, packageManager, selectionObjects(), paneDescription, m_splitter);
    m_splitter->addWidget(m_page);

    m_inspector = new SociogramEditorViewController(controller, packageManager, selectionObjects(), m_splitter);
    m_inspector->setFixedWidth(sideWidth);
    // Handles action 0 alone, and the first node among the objects decides. With a non-node, then
    // node A without a character, then node B with one, the search stops at A and nothing is
    // shown: B is not tried.
    m_inspector->wantsToPerformAction = [this](int action, const std::vector<ManagedObject *> &objects) {
        if (action != 0)
            return;
        for (ManagedObject *object : objects) {
            if (auto *node = dynamic_cast<SociogramNode *>(object)) {
                if (Charakter *charakter = node->charakter())
                    goToChar(*charakter);
                return;
            }
        }
    };
    m_splitter->addWidget(m_inspector);

    // Index 1 is the page, between the list at 0 and the inspector at 2; it is the one column
    // without a fixed width.
    SideColumns::fix(*m_splitter, 1);
}

SociogramSplitViewController::~SociogramSplitViewController()
{
    // A screen deleted late (on a later turn of the event loop) may outlive the window's controller and
    // selection: the inspector must then not leave their lists.
    if (m_controllerAlive.expired())
        m_inspector->controller = nullptr;
    if (m_selectionAlive.expired())
        m_inspector->selectionObjects = nullptr;
    if (m_shown) {
        m_controller->delegates().remove(*this);
        removeMenus();
    }
}

SelectionObjects &SociogramSplitViewController::selectionObjects() const
{
    return m_paneDescription->selectionObjects();
}

void SociogramSplitViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. They are no new appearance of the screen, and together with m_shown this check
    // keeps the delegate, the inspector and the menu entries from being added twice.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    m_controller->delegates().add(*this, false);
    SelectionObjects &selection = selectionObjects();
    // The page registered itself when it was shown, before the screen: the inspector hears after it.
    selection.add(*m_inspector);
    selection.activate();
    // Runs after the inspector has joined, so that it too is told of what is already selected.
    selection.refire();
    // Only an empty selection is filled, so a sociogram selected earlier survives hiding and
    // showing the screen again. In a revision without sociograms first is null, and the selection
    // is set to nothing.
    if (selection.objectsFor(SelectionObjectsCategory::select, SelectionObjectsKind::sociogram).empty()) {
        Sociogram *first = Sociogram::first(m_controller->revision());
        selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogram,
                         first ? std::optional<SelectedObject>(static_cast<ManagedObject *>(first)) : std::nullopt,
                         true);
        // The tab is told last, even when refire told it already (a later showing): the empty
        // selection just told covers the whole inspector, and the tab brings back its bar and its message.
        selection.select(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation,
                         std::optional<SelectedObject>(qint64(0)), true, SelectionMode::set, true);
    }
    m_list->makeFirstResponder();
    addMenus();
}

void SociogramSplitViewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Mirrors the check in showEvent(): minimising the window sends a spontaneous event and leaves
    // the screen registered, and a hide without an earlier show has nothing to undo.
    if (event->spontaneous() || !m_shown)
        return;
    m_shown = false;
    removeMenus();
    selectionObjects().remove(*m_inspector);
    m_controller->delegates().remove(*this);
}

// After the list is refilled, the node and relation selections are emptied, because they may still
// hold objects of the revision shown before.
void SociogramSplitViewController::reload()
{
    m_list->reload(&m_controller->revision());
    selectionObjects().select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogramNode, SelectedObjects(),
                              true);
    selectionObjects().select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogramRelation,
                              SelectedObjects(), true);
}

void SociogramSplitViewController::revisionChanged()
{
    reload();
}

void SociogramSplitViewController::coreDataNotification(const CoreDataNotificationObject &info)
{
    // Compares addresses only, so the deleted objects are not read. The loop ends at the first
    // match because the controller has then been given another revision, and the rest of the list
    // no longer matters here.
    for (ManagedObject *object : info.deleted()) {
        if (object == &m_controller->revision()) {
            m_controller->set(m_controller->revisions().lastRevision());
            return;
        }
    }
}

void SociogramSplitViewController::addMenus()
{
    // window() returns the widget itself when it has no parent window. Such a screen stands alone
    // and gets no menu entries.
    QWidget *shownWindow = window();
    if (!shownWindow || shownWindow == this)
        return;
    MenuManager &menus = MenuManager::shared(this, *shownWindow);
    RevisionQuestions::addMenuEntries(menus, *this, *m_controller, LocalizedString::WRITE_ALERT_NEW_REVISION_INFO);
    menus.add(MenuItemId::menuPrint);
    // currentMenuEntry() is the entry just added, so the checker and the action have to be set
    // straight after add(). Both lambdas look at the page when they are called, and so follow the
    // sociogram shown at that moment.
    menus.currentMenuEntry()->checker = [this] { return canPrint(); };
    menus.currentMenuEntry()->action = [this] { print(); };
}

bool SociogramSplitViewController::canPrint() const
{
    // The order matters: the canvas pointer is tested before it is dereferenced for the node
    // check.
    return m_page->currentSociogram() && m_page->labView() && SociogramPrinting::canPrint(*m_page->labView());
}

void SociogramSplitViewController::print()
{
    // Checked again because print() is public and can be called without the menu entry's checker
    // having run. It also guarantees the canvas dereferenced below.
    if (!canPrint())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_controller->displayName);
    // The package's stored print settings go into the printer before the chooser sees it, so that
    // the user starts from them. A package without metadata leaves the printer's defaults.
    if (PackageMetadata *metadata = m_packageManager->metadata())
        PrintOperation::seed(printer, metadata->printInfo());
    // No chooser and a cancelled choice both end quietly; the notice below is for a print that was
    // confirmed and then failed.
    if (!printerChooser || !printerChooser->choosePrinter(window(), printer))
        return;
    // The notice gives the output file's name, which is empty when the target is a real printer
    // and not a file.
    if (!SociogramPrinting::print(*m_page->labView(), printer))
        Alerts::showNotice(window(), QCoreApplication::translate("SociogramPrinting", "The sociogram could not be printed."),
                           printer.outputFileName(), loc(LocalizedString::WRITE_ALERT_OK), std::nullopt);
}

void SociogramSplitViewController::removeMenus()
{
    // Looks up an existing manager where addMenus() uses shared(), so a window without one is
    // simply passed over. The entries are found by this, the owner they were added under.
    if (QWidget *shownWindow = window())
        if (MenuManager *menus = MenuManager::existing(*shownWindow))
            menus->removeEntries(this);
}

