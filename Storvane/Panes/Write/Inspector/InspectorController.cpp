/*
 * Shows one inspector pane at a time and follows the tab number held in the selection's state
 * category. A changed number is looked up in the tab table, stored in the pane description and
 * passed to select(), which detaches the old pane, makes a new one through its factory, wires it
 * and shows it. Editor events are forwarded to the active pane. setup() has to run first, since it
 * supplies the objects everything else works on, and the lifetime tokens taken there turn vanished
 * ones into null.
 */
#include "InspectorController.h"

#include "EmptyInspectorPane.h"
#include "InspectorPaneController.h"
#include "InspectorPaneView.h"
#include "TextController.h"
#include "WriteAttributesController.h"
#include "WriteCharaktersPaneController.h"
#include "WriteLocationsViewController.h"
#include "WriteNotesController.h"
#include "WritePropsViewController.h"
#include "WriterCardsController.h"

#include "Kit/Panes/PaneContainer.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/Toolbar/SVToolbar.h"
#include "Panes/Write/Writer.h"
#include "Panes/Write/WriterDescription.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Model/Note.h"

#include "Foundation/FatalError.h"
#include "Foundation/MainQueue.h"

#include <QApplication>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace {

using Id = SimpleToolbarItemIdentifier;

// The keys have to match the storyboard names in inspectors(), because select() ends in a fatal
// error when no factory is found. Factories rather than panes are kept, so each switch of tab
// starts with a new pane.
std::map<QString, InspectorController::PaneFactory> applicationPanes()
{
    std::map<QString, InspectorController::PaneFactory> made;
    made[QStringLiteral("WriteNotes")] = [] { return std::make_unique<WriteNotesController>(); };
    made[QStringLiteral("WriteAttributes")] = [] { return std::make_unique<WriteAttributesController>(); };
    made[QStringLiteral("WriterCards")] = [] { return std::make_unique<WriterCardsController>(); };
    made[QStringLiteral("Text")] = [] { return std::make_unique<TextController>(); };
    made[QStringLiteral("WriteCharacters")] = [] { return std::make_unique<WriteCharaktersPaneController>(); };
    made[QStringLiteral("WriteProps")] = [] { return std::make_unique<WritePropsViewController>(); };
    made[QStringLiteral("WriteLocations")] = [] { return std::make_unique<WriteLocationsViewController>(); };
    return made;
}

// Each entry holds a group, a position within it and the toolbar item. The index is the tab number
// from the selection's state: number 4 is group 1, position 1, the general notes. Reordering the
// entries changes what a number means.
constexpr std::array<InspectorController::Tab, 8> tabs = {{
    {0, 0, Id::charactersx},
    {0, 1, Id::locations},
    {0, 2, Id::props},
    {1, 0, Id::notes},
    {1, 1, Id::generalNotes},
    {1, 2, Id::attributes},
    {2, 0, Id::text},
    {3, 0, Id::cards},
}};

} // namespace

InspectorController::PaneFactory InspectorController::setPane(const QString &storyboard, PaneFactory factory)
{
    // Hands back the factory that was set before, so a caller can restore it. For a new name that
    // is an empty function, which makePane() treats like a missing entry.
    return std::exchange(m_paneFactories[storyboard], std::move(factory));
}

std::unique_ptr<InspectorPaneController> InspectorController::makePane(const QString &storyboard) const
{
    const auto found = m_paneFactories.find(storyboard);
    if (found == m_paneFactories.end() || !found->second)
        return nullptr;
    return found->second();
}

std::optional<InspectorController::Tab> InspectorController::tab(int number)
{
    if (number < 0 || number >= int(tabs.size()))
        return std::nullopt;
    return tabs[std::size_t(number)];
}

InspectorController::InspectorController() : m_paneFactories(applicationPanes()) { }

InspectorController::~InspectorController()
{
    // The pane goes while the controller's other members still exist; after that the controller
    // takes itself off the lists of whichever objects are still alive.
    m_activeController.reset();
    if (SelectionObjects *selection = selectionObjects())
        selection->remove(*this);
    if (EditorController *editor = controller(); editor && editor->delegates().contains(*this))
        editor->delegates().remove(*this);
}

SelectionObjects *InspectorController::selectionObjects() const
{
    // The wiring holds a plain pointer, so the weak token decides whether it may still be used.
    // controller() works the same way.
    return m_wiring.selectionObjects && !m_selectionObjectsAlive.expired() ? m_wiring.selectionObjects : nullptr;
}

EditorController *InspectorController::controller() const
{
    return m_wiring.controller && !m_controllerAlive.expired() ? m_wiring.controller : nullptr;
}

QString InspectorController::description() const
{
    return QStringLiteral("InspectorController 0x%1").arg(quintptr(identity()), 0, 16);
}

InspectorPaneView *InspectorController::paneView() const
{
    return static_cast<InspectorPaneView *>(m_paneView.data());
}

QString InspectorController::shownStoryboard() const
{
    if (!m_lastId)
        return {};
    const auto found = inspectors().find(*m_lastId);
    return found == inspectors().end() ? QString() : found->second;
}

void InspectorController::setup(const WriteInspectorWiring &wiring)
{
    m_wiring = wiring;
    // An empty token counts as expired, so a missing object and one that has gone both read as
    // null later.
    m_selectionObjectsAlive = wiring.selectionObjects ? wiring.selectionObjects->lifetime() : std::weak_ptr<const void>();
    m_controllerAlive = wiring.controller ? wiring.controller->lifetime() : std::weak_ptr<const void>();
    // The host view is made once; a later setup() keeps it even when the wiring names another
    // parent.
    if (wiring.paneView && !m_paneView) {
        m_paneView = new InspectorPaneView(wiring.paneView);
        auto *layout = new QVBoxLayout(wiring.paneView);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_paneView);
    }
    if (SimpleToolbar *bar = wiring.simpleToolbar) {
        bar->bottomLine = true;
        bar->add(Id::wtf, QString(), QString(), std::nullopt,
                 SimpleToolbarItemKinds{SimpleToolbarItemKind::keepsSelected, SimpleToolbarItemKind::single}, false,
                 nullptr, {}, [this](SimpleToolbarItem *) { contextualClicked(); });
    }
    m_activeController.reset();
    if (SelectionObjects *selection = selectionObjects())
        selection->add(*this);
}

void InspectorController::contextualClicked()
{
    removeAll();
}

void InspectorController::resignFirstResponder(QWidget &view)
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == &view || view.isAncestorOf(focus)))
        focus->clearFocus();
}

void InspectorController::removeAll()
{
    if (!m_paneView)
        return;
    // Focus is dropped before the views are taken out, because the test looks for the focused
    // widget among the pane view's descendants.
    resignFirstResponder(*m_paneView);
    const QList<QWidget *> children = m_paneView->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        // Panes own their views: a view taken out is hidden and kept by its pane.
        child->setParent(nullptr);
    }
}

// Cuts the pane off from editor, selection and host view without destroying it. select() still
// holds it afterwards and hands it to retire().
void InspectorController::detachActivePane()
{
    InspectorPaneController *pane = m_activeController.get();
    if (!pane)
        return;
    if (EditorController *editor = controller(); editor && editor->delegates().contains(*pane))
        editor->delegates().remove(*pane);
    if (SelectionObjects *selection = selectionObjects())
        selection->remove(*pane);
    if (pane->isViewLoaded() && pane->view()->parentWidget())
        pane->view()->setParent(nullptr);
}

void InspectorController::retire(std::unique_ptr<InspectorPaneController> pane)
{
    if (!pane)
        return;
    // The empty task holds a reference, so the pane lives on until the main queue is done with the
    // task. A switch may start in code of the old pane itself, which must not be destroyed under
    // its own call. The pointer is shared because a lambda holding a unique_ptr could not be
    // copied.
    std::shared_ptr<InspectorPaneController> retired(std::move(pane));
    MainQueue::shared().post([retired] {});
}

void InspectorController::select(SimpleToolbarItemIdentifier id)
{
    const auto entry = inspectors().find(id);
    if (entry == inspectors().end())
        return;
    // Choosing the shown tab again keeps its pane and whatever state it has.
    if (m_lastId == id)
        return;
    m_lastId = id;
    removeAll();
    if (m_wiring.simpleToolbar)
        m_wiring.simpleToolbar->select(id);
    detachActivePane();

    std::unique_ptr<InspectorPaneController> pane = makePane(entry->second);
    if (!pane)
        fatalError(QStringLiteral("The inspector has no pane for the storyboard ") + entry->second);
    // Script notes and general notes share a controller class, so the type is set here, before the
    // view is loaded.
    if (auto *notes = dynamic_cast<WriteNotesController *>(pane.get()))
        notes->setNoteType(id == Id::generalNotes ? NoteType::generalNote : NoteType::scriptNote);
    InspectorPaneReferences references;
    references.paneDescription = m_wiring.paneDescription;
    references.controller = controller();
    references.packageManager = m_wiring.packageManager;
    references.objectContext = m_wiring.objectContext;
    references.editorValve = m_wiring.editorValve;
    references.selectionObjects = selectionObjects();
    references.window = m_paneView ? m_paneView->window() : nullptr;
    // The references come before view(), since panes read their controller and package while the
    // view loads; EntityDetailsPane makes its list only when it has both.
    pane->setReferences(references);

    if (SelectionObjects *selection = selectionObjects())
        selection->add(*pane);
    if (m_paneView) {
        QWidget *view = pane->view();
        view->setParent(m_paneView);
        view->setGeometry(m_paneView->rect());
        view->show();
    }
    EditorController *editor = controller();
    if (editor)
        editor->delegates().add(*pane, false);
    // The new pane was not there for the last selection change, so it is given the current start
    // item by hand, with no old item.
    if (editor && editor->selecting().startItem())
        pane->selectionChanged(editor->selecting().startItem(), nullptr);
    // The new pane becomes the active one before the old one is retired.
    retire(std::exchange(m_activeController, std::move(pane)));
    if (InspectorPaneView *host = paneView()) {
        host->layoutPane();
        host->update();
    }
}

void InspectorController::selectFirst()
{
    if (m_activeController)
        m_activeController->selectFirst();
}

void InspectorController::willDisappear()
{
    if (InspectorPaneController *pane = m_activeController.get()) {
        if (EditorController *editor = controller(); editor && editor->delegates().contains(*pane))
            editor->delegates().remove(*pane);
        if (pane->isViewLoaded() && pane->view()->parentWidget())
            pane->view()->setParent(nullptr);
    }
    // Forgetting the item lets select() build a pane for the same tab after the inspector returns;
    // otherwise it would stop at its comparison. The detached pane object stays until reappear()
    // retires it.
    m_lastId.reset();
    if (SelectionObjects *selection = selectionObjects()) {
        selection->remove(*this);
        if (m_activeController)
            selection->remove(*m_activeController);
    }
}

void InspectorController::reappear()
{
    // Moving the pane out leaves no active one, so events are dropped until select() makes the
    // next.
    retire(std::move(m_activeController));
    if (SelectionObjects *selection = selectionObjects())
        selection->add(*this);
}

// Forwarding the editor's events --------------------------------------------------------------------------------

void InspectorController::traitsChanged()
{
    if (m_activeController)
        m_activeController->traitsChanged();
}

void InspectorController::revisionChanged()
{
    if (m_activeController)
        m_activeController->revisionChanged();
}

void InspectorController::coreDataNotification(const CoreDataNotificationObject &info)
{
    EditorController *editor = controller();
    // Model changes reach the pane only while docShown is set; the other forwarded events do not
    // have this condition.
    if (m_activeController && editor && editor->docShown)
        m_activeController->coreDataChanged(info);
}

void InspectorController::selectionWasChanged(BaseItem *item, std::optional<qsizetype>, BaseItem *oldItem,
                                              std::optional<qsizetype>, bool)
{
    if (m_activeController)
        m_activeController->selectionChanged(item, oldItem);
}

// Following the tab number ---------------------------------------------------------------------------------------

void InspectorController::selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                                    const SelectedObjects &, bool)
{
    if (kind == SelectionObjectsKind::nothing) {
        // No tab has the number -1, so the next state is acted on even if it repeats the last
        // number.
        m_lastTab = -1;
        return;
    }
    if (category != SelectionObjectsCategory::stateCategory)
        return;
    SelectionObjects *selection = selectionObjects();
    if (!selection)
        return;
    const SelectedObjects state = selection->selected(SelectionObjectsCategory::stateCategory);
    // An empty state, or one whose first object is not an integer, counts as tab 0, the
    // characters.
    qint64 number = 0;
    if (!state.empty()) {
        if (const qint64 *value = std::get_if<qint64>(&state.front()))
            number = *value;
    }
    if (number == m_lastTab)
        return;
    // Recorded before anything is switched, so a notification for the same number that arrives
    // during the switch ends at the comparison above.
    m_lastTab = number;
    // The range is checked on the 64-bit number, before the cast to int could shorten it. With
    // eight tabs, 8 or -2 chooses nothing and the shown pane stays.
    const std::optional<Tab> chosen = number >= 0 && number < qint64(tabs.size()) ? tab(int(number)) : std::nullopt;
    if (!chosen)
        return;

    auto remember = [this, chosen] {
        WriterDescription *description = m_wiring.paneDescription;
        if (!description)
            return;
        description->selectedGroup = chosen->group;
        std::vector<int> &positions = description->selectedSimpleToolbarItemInGroup;
        // A group without a slot in the list is remembered by its number alone, and the list is
        // not grown.
        if (std::size_t(chosen->group) < positions.size())
            positions[std::size_t(chosen->group)] = chosen->position;
    };
    // Numbers 6 and 7, text and cards, are stored before the band and the pane change; 0 to 5 are
    // stored after. Code that runs during the switch and reads the description therefore sees the
    // new group for the former and still the previous entry for the latter.
    const bool remembersFirst = number >= 6;
    if (remembersFirst)
        remember();
    SVToolbar *band = m_wiring.writer ? dynamic_cast<SVToolbar *>(m_wiring.writer->toolbar()) : nullptr;
    if (band && band->groupSimpleToolbar()) {
        // Marks the group's tab and has the pane shown put the group's tabs into the inspector's bar.
        band->selectGroup(chosen->group);
    }
    // This follows selectGroup(), so the group's tabs can be in the inspector's bar by the time
    // select() marks one of them.
    select(chosen->id);
    if (!remembersFirst)
        remember();
}
