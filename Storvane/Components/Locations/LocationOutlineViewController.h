#pragma once

#include "LocationOutline.h"

#include "Kit/Outline/OutlineDataSource.h"
#include "Kit/Outline/OutlineView.h"

#include "Editor/EditorDelegate.h"
#include "Selection/SelectionObjects.h"

#include <QPointer>
#include <QString>
#include <QLineEdit>
#include <QObject>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <map>
#include <unordered_map>
#include <memory>
#include <vector>

class QMenu;
class Scene;

// The location tree with its search field and its create, delete and gear buttons. The rows are the
// revision's locations, each level filtered by the search text (a location stays while it or one of its
// descendants matches) and sorted by name; the outline's selection and the selection objects follow each
// other, the enabled flag keeping a selection the tree makes itself from being sent back. Expanded rows
// are kept in the pane description by object id, so that deleted locations simply drop out.
class LocationOutlineViewController final : public QObject,
                                            public LocationOutline,
                                            public OutlineDataSource,
                                            public SelectionObjectsDelegate,
                                            public EditorDelegate
{
    Q_OBJECT

public:
    // The pane description's entry of the expanded rows.
    static QString serialisationKey() { return QStringLiteral("LocationsViewControllerSerialisation"); }

    LocationOutlineViewController();
    ~LocationOutlineViewController() override;

    // The location a row shows; null for rows that are not this tree's.
    static Location *locationOf(OutlineRowObject *row);

    // The location or one of its descendants matches the search text (an empty text keeps everything).
    static bool contains(const Location &location, const QString &search);
    // The locations kept by the search text, sorted stably by name (code points, case sensitive, a missing
    // name as "_"); those for which linkedFirst answers true lead.
    static std::vector<Location *> filtered(std::vector<Location *> locations, const QString &search,
                                            const std::function<bool(const Location &)> &linkedFirst = {});
    // The name holds every word of the search text, ignoring case.
    static bool nameHoldsWords(const Location &location, const QString &search);

    // --- LocationOutline
    void setup() override;
    QWidget *view() override { return m_view; }
    OutlineView *outline() override { return m_outline; }
    void selectedObjectsToState() override;
    void createLocation() override;
    std::vector<Location *> elements() override;
    std::vector<Location *> listSerialisation() override;
    void restoreListState(const std::vector<Location *> &expanded) override;
    void reload() override;

    // Filters the tree by the text and, from three characters on, expands the matching names.
    void search(const QString &text);
    QLineEdit *searchField() const { return m_search; }
    QToolButton *createButton() const { return m_create; }
    QToolButton *deleteButton() const { return m_delete; }
    QToolButton *gearButton() const { return m_gear; }

    // Where the create command puts a new location: at the top level, inside the selected location or
    // after it (below the selected location's parent).
    enum class Placement { topLevel, child, sibling };
    // The create button's question in a screenplay with a location selected: a child of it, or a
    // location after it. The caller shows and deletes the menu.
    QMenu *createMenu(Location *selected);
    // Makes an untitled location placed as asked (none while edits are not allowed, or without the
    // selected location that a child or sibling needs) and selects it once the tree shows its row,
    // revealing it first; then afterCreate. One undo step.
    Location *create(Placement placement, Location *selected);

    // Deletes the selected locations with their subtrees (one undo step) when no scene names any of them;
    // otherwise deletes nothing and names the selected location that is in use, in full, in an alert.
    void deleteLocation();
    // The gear menu for the location (null without one); the caller shows and deletes it.
    QMenu *gearMenu(Location *location);
    // Writes the location's full name into the script as a scene heading at the caret (screenplays; the
    // gear menu's entry), then gives the active editor view the keyboard.
    void insertIntoScript(Location &location);
    // Puts the caret at the scene's first editable paragraph and shows it in the active editor view.
    void jumpTo(Scene &scene);
    // Selects the location's row, revealing its ancestors first.
    void select(Location *location);
    // Opens the location's ancestors and then the location.
    void ensureSelectedIsExpanded(Location *location);
    // With no location selected, selects the first row's.
    void ensureOneSelected();

    // --- OutlineDataSource
    std::vector<OutlineRow> childrenOf(OutlineRowObject *parent) override;
    bool isExpandable(OutlineRowObject &row) override;
    QVariant itemOf(OutlineRowObject &row) override;
    qreal heightOf(OutlineRowObject &row) override;
    void paint(QPainter &painter, const QRectF &rect, OutlineRowObject &row, const OutlineRowState &state) override;
    void selectionDidChange() override;

    // --- SelectionObjectsDelegate
    const void *selectionObjectsDelegateId() const override { return static_cast<const SelectionObjectsDelegate *>(this); }
    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;

    // --- EditorDelegate
    const void *editorDelegateId() const override { return static_cast<const EditorDelegate *>(this); }
    void coreDataNotification(const CoreDataNotificationObject &info) override;
    void revisionChanged() override;

    // The change touches the tree: a location, a scene heading, or the text of a heading other than the
    // one at the caret.
    bool relevant(const CoreDataNotificationObject &info) const;

protected:
    // The view registers the tree while it is shown and stores the expanded rows when it goes.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The locations `keep` answers true for, sorted as filtered() sorts them.
    static std::vector<Location *> sortedKept(std::vector<Location *> locations,
                                              const std::function<bool(const Location &)> &keep,
                                              const std::function<bool(const Location &)> &linkedFirst);
    // contains(), remembered for each location during a search pass.
    bool keptBySearch(const Location &location, const QString &search);
    OutlineRow rowFor(Location *location);
    // Opens the location's ancestors and loads its level; its row, or null when it has none (a search hides it).
    OutlineRowObject *revealRow(Location *location);
    void expandMatching(Location &location, const QString &text);
    void attach();
    void detach();
    void updateButtons();
    bool linkedFirst(const Location &location) const;
    void selectCreated(Location *made);
    // Replaces the outline's selection with these rows, the first one current.
    void selectRows(const std::vector<OutlineRowObject *> &rows);

    QPointer<QWidget> m_view;
    QPointer<OutlineView> m_outline;
    QPointer<QLineEdit> m_search;
    QPointer<QToolButton> m_create;
    QPointer<QToolButton> m_delete;
    QPointer<QToolButton> m_gear;
    std::map<Location *, OutlineRow> m_rows;
    bool m_searchPass = false;
    std::unordered_map<const Location *, bool> m_keptInPass;
    bool m_attached = false;
    std::weak_ptr<const void> m_selectionObjectsAlive;
    std::weak_ptr<const void> m_controllerAlive;
};
