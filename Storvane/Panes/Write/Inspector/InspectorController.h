#pragma once

#include "Panes/Write/WriteInspectorColumn.h"

#include "Editor/EditorDelegate.h"
#include "Selection/SelectionObjects.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class InspectorPaneController;
class InspectorPaneView;

// The switcher of the Write inspector: it shows one inspector pane at a time in the column's
// InspectorPaneView, made afresh from the pane factory registered under the storyboard name of the
// tab, and follows the tab number (0 to 7) that the Write pane keeps in its selection objects under
// stateCategory and aggregation: the number picks the group of the window toolbar, the group's tabs in
// the Write pane, the pane shown and the remembered choice in the Write pane's description. The editor
// controller's events reach the shown pane through the switcher (object-store changes only while the
// document is shown).
//
// The switcher owns the pane on show. It and the pane leave the selection objects and the controller
// when the Write pane disappears and when they are destroyed. Main thread only.
class InspectorController final : public WriteInspectorColumn, public EditorDelegate, public SelectionObjectsDelegate
{
public:
    using PaneFactory = std::function<std::unique_ptr<InspectorPaneController>()>;

    // This inspector's panes by storyboard name ("WriteNotes", "WriteAttributes", ...), the application's
    // seven from the start. Another factory under the same name replaces the one before, which it answers
    // (empty when there was none); a pane already shown stays until the next switch.
    PaneFactory setPane(const QString &storyboard, PaneFactory factory);
    // A new pane of that name; none for an unknown name or when its factory makes none.
    std::unique_ptr<InspectorPaneController> makePane(const QString &storyboard) const;

    // The tab numbers: group, position in the group and tab, by number 0 to 7.
    struct Tab
    {
        int group;
        int position;
        SimpleToolbarItemIdentifier id;
    };
    static std::optional<Tab> tab(int number);

    InspectorController();
    ~InspectorController() override;

    // --- WriteInspectorColumn
    EditorDelegate &editorDelegate() override { return *this; }
    void setup(const WriteInspectorWiring &wiring) override;
    void select(SimpleToolbarItemIdentifier id) override;
    void selectFirst() override;
    void willDisappear() override;
    void reappear() override;

    // Ends editing inside the host view, then takes every child view out of it.
    void removeAll();
    // Clears the window's focus when it lies in the view or below it.
    static void resignFirstResponder(QWidget &view);
    // The tab bar's context click.
    void contextualClicked();

    // --- EditorDelegate
    const void *editorDelegateId() const override { return identity(); }
    void traitsChanged() override;
    void revisionChanged() override;
    void coreDataNotification(const CoreDataNotificationObject &info) override;
    void selectionWasChanged(BaseItem *item, std::optional<qsizetype> offset, BaseItem *oldItem,
                             std::optional<qsizetype> oldOffset, bool insideUndo) override;

    // --- SelectionObjectsDelegate
    const void *selectionObjectsDelegateId() const override { return identity(); }
    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;

    // "InspectorController " and the switcher's address.
    QString description() const;

    // --- State, for the Write pane and the tests
    InspectorPaneController *activeController() const { return m_activeController.get(); }
    std::optional<SimpleToolbarItemIdentifier> lastId() const { return m_lastId; }
    qint64 lastTab() const { return m_lastTab; }
    InspectorPaneView *paneView() const;
    // The storyboard name of the pane on show; empty before the first.
    QString shownStoryboard() const;

private:
    const void *identity() const { return static_cast<const InspectorController *>(this); }
    SelectionObjects *selectionObjects() const;
    EditorController *controller() const;
    // Takes the shown pane off the controller and the selection objects and out of the host view.
    void detachActivePane();
    // Destroys a detached pane on the next pass of the main queue: the switch may run inside the
    // selection objects' announcement, whose list of delegates still names the pane and its list.
    static void retire(std::unique_ptr<InspectorPaneController> pane);

    WriteInspectorWiring m_wiring;
    std::weak_ptr<const void> m_selectionObjectsAlive;
    std::weak_ptr<const void> m_controllerAlive;
    QPointer<QWidget> m_paneView; // an InspectorPaneView
    qint64 m_lastTab = -1;
    std::optional<SimpleToolbarItemIdentifier> m_lastId;
    std::unique_ptr<InspectorPaneController> m_activeController;
    std::map<QString, PaneFactory> m_paneFactories;
};
