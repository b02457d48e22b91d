/*
 * Sets three columns side by side in one splitter and ties them to a shared selection, the editor
 * controller and the window's menus for as long as the screen is shown. The constructor only
 * builds the columns and holds the selection inactive. viewWillAppear registers the outline, the
 * inspector and the screen itself; viewDidAppear, called after it, activates the selection, fills
 * it if it is empty and adds the menu entries. viewWillDisappear takes the registrations and
 * entries back and saves the outline's state, and the destructor runs it if the screen is still
 * shown.
 */
#include "Panes/CreativeCorner/CreativeCornerCards/CreativeCornerCardsViewController.h"

#include "Panes/CreativeCorner/IdeaCollection/IdeaCollectionViewController.h"
#include "Panes/CreativeCorner/IdeaCollectionOutline/IdeaCollectionOutlineViewController.h"
#include "Panes/CreativeCorner/IdeaEditor/IdeaEditorViewController.h"

#include "Kit/Alerts/RevisionQuestions.h"
#include "Kit/Menu/MenuManager.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/Panes/SideColumns.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Model/IdeaCollection.h"
#include "Selection/SelectionObjects.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include <QSplitter>

CreativeCornerCardsViewController::CreativeCornerCardsViewController(EditorController &controller,
                                                                     PackageManager &packageManager,
                                                                     PaneDescription &paneDescription, QWidget *parent)
    : QWidget(parent)
    , m_controller(&controller)
    , m_packageManager(&packageManager)
    , m_paneDescription(&paneDescription)
    , m_selectionObjects(&paneDescription.selectionObjects())
{
    setObjectName(QStringLiteral("creativeCornerCards"));
    // The columns hear of the selection only once the screen has appeared.
    m_selectionObjects->deactivate();

    m_splitter = SideColumns::makeSplitter(*this);
    m_splitter->setObjectName(QStringLiteral("creativeCornerSplit"));

    m_outline = new IdeaCollectionOutlineViewController(controller, packageManager, *m_selectionObjects, m_splitter);
    m_board = new IdeaCollectionViewController(controller, packageManager, *m_selectionObjects, paneDescription,
                                               m_splitter);
    // The inspector comes after the board because makeInspector reads the board's canvas.
    m_inspector = makeInspector(controller, packageManager, *m_selectionObjects, *m_board, m_splitter);
    // The order of these calls gives the outline index 0, the board 1 and the inspector 2;
    // placeDividers passes its sizes in the same order.
    m_splitter->addWidget(m_outline);
    m_splitter->addWidget(m_board);
    m_splitter->addWidget(m_inspector);
    // Fixed side columns: the board takes every change of the width.
    m_outline->setFixedWidth(sideWidth);
    m_inspector->setFixedWidth(sideWidth);
    SideColumns::fix(*m_splitter, 1);
}

CreativeCornerCardsViewController::~CreativeCornerCardsViewController()
{
    // The columns are child widgets that the QWidget destructor deletes after this body, so they
    // can still be serialized and unregistered here. Without this step the controller's delegates,
    // the selection and the menu entries would go on referring to a dead screen.
    if (m_shown)
        viewWillDisappear();
}

IdeaEditorViewController *CreativeCornerCardsViewController::makeInspector(EditorController &controller,
                                                                           PackageManager &packageManager,
                                                                           SelectionObjects &selectionObjects,
                                                                           IdeaCollectionViewController &board,
                                                                           QWidget *parent)
{
    auto *inspector = new IdeaEditorViewController(controller, packageManager, selectionObjects, parent);
    inspector->ideaView = board.ideaView();
    return inspector;
}

void CreativeCornerCardsViewController::viewWillAppear()
{
    // A second call while shown must not register the columns and the delegate twice.
    if (m_shown)
        return;
    m_shown = true;
    m_selectionObjects->add(*m_outline);
    m_selectionObjects->add(*m_inspector);
    m_controller->delegates().add(*this, false);
    m_outline->viewWillAppear();
}

void CreativeCornerCardsViewController::viewDidAppear()
{
    m_selectionObjects->activate();
    // The columns were registered while the selection was inactive, so what is already selected is
    // sent out again now that they can hear it.
    m_selectionObjects->refire();
    using Kind = SelectionObjectsKind;
    // A collection that is already selected stays, together with its aggregation state. Only an
    // empty selection gets the first collection and state 0, and a revision without collections
    // leaves it empty.
    if (m_selectionObjects->objectsFor(SelectionObjectsCategory::select, Kind::kindIdeaCollection).empty()) {
        if (IdeaCollection *first = IdeaCollection::first(m_controller->revision())) {
            m_selectionObjects->select(SelectionObjectsCategory::select, Kind::kindIdeaCollection,
                                       SelectedObjects{SelectedObject(static_cast<ManagedObject *>(first))}, true);
            m_selectionObjects->select(SelectionObjectsCategory::stateCategory, Kind::aggregation,
                                       SelectedObjects{qint64(0)}, true);
        }
    }
    placeDividers();
    m_outline->makeFirstResponder();
    m_outline->deserialize(*m_paneDescription);
    m_outline->viewDidAppear();
    implAddToMenuItems();
}

void CreativeCornerCardsViewController::viewWillDisappear()
{
    if (!m_shown)
        return;
    implRemoveFromMenuItems();
    m_controller->delegates().remove(*this);
    // The state is saved before the outline is told that it disappears, and viewDidAppear reads it
    // back from the same description.
    m_outline->serialize(*m_paneDescription);
    m_outline->viewWillDisappear();
    m_selectionObjects->remove(*m_outline);
    m_selectionObjects->remove(*m_inspector);
    m_shown = false;
}

void CreativeCornerCardsViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeDividers();
}

void CreativeCornerCardsViewController::placeDividers()
{
    // The first divider at 250 points, the second 250 points from the right edge.
    const int handles = m_splitter->handleWidth() * (m_splitter->count() - 1);
    m_splitter->setSizes({sideWidth, std::max(0, m_splitter->width() - 2 * sideWidth - handles), sideWidth});
}

void CreativeCornerCardsViewController::revisionChanged()
{
    m_outline->reloadData();
}

// --- Menu entries

void CreativeCornerCardsViewController::implAddToMenuItems()
{
    // QWidget::window() returns the widget itself when it is a top-level window. A screen that
    // stands alone in this way has no surrounding window to put entries into, and
    // implRemoveFromMenuItems makes the same test.
    QWidget *shownWindow = window();
    if (!shownWindow || shownWindow == this)
        return;
    MenuManager &menus = MenuManager::shared(this, *shownWindow);
    RevisionQuestions::addMenuEntries(menus, *this, *m_controller,
                                      LocalizedString::WRITE_ALERT_NEW_REVISION_INFO_TEXT);
    menus.add(MenuItemId::menuNextRevision);
    // currentMenuEntry() is the entry just added, so the checker and action must be set before the
    // next add. Both capture this, which is why the entries have to go before the screen does.
    menus.currentMenuEntry()->checker = [this] { return !m_controller->revisions().isLastRevision(); };
    menus.currentMenuEntry()->action = [this] {
        // The step to the next revision runs while the arguments are evaluated; showFailure
        // receives only its result.
        RevisionQuestions::showFailure(window(), LocalizedString::WRITE_ALERT_NEW_REVISION,
                                       m_controller->revisions().nextRevision());
    };
    menus.add(MenuItemId::menuPreviousRevision);
    menus.currentMenuEntry()->checker = [this] { return !m_controller->revisions().isFirstRevision(); };
    menus.currentMenuEntry()->action = [this] {
        RevisionQuestions::showFailure(window(), LocalizedString::WRITE_ALERT_NEW_REVISION,
                                      m_controller->revisions().previousRevision());
    };
}

void CreativeCornerCardsViewController::implRemoveFromMenuItems()
{
    // A window that has no menu manager has no entries to remove, so the lookup may give null and
    // nothing is done.
    if (QWidget *shownWindow = window(); shownWindow && shownWindow != this)
        if (MenuManager *menus = MenuManager::existing(*shownWindow))
            menus->removeEntries(this);
}

QMessageBox *CreativeCornerCardsViewController::askForNewRevision()
{
    return RevisionQuestions::askForNew(*this, *m_controller, LocalizedString::WRITE_ALERT_NEW_REVISION_INFO_TEXT);
}

QMessageBox *CreativeCornerCardsViewController::askToDeleteRevision()
{
    return RevisionQuestions::askToDelete(*this, *m_controller);
}
