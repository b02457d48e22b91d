#pragma once

#include "Kit/Lists/ListViewDelegate.h"
#include "Kit/TouchBar/TouchBarProvider.h"

#include "Editor/EditorDelegate.h"
#include "ObjectStore/Predicate.h"
#include "Selection/SelectionObjects.h"

#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class ListItemDelegate;
class ListSelectionModel;
class ListTableModel;
class QLineEdit;
class QMenu;
class QPushButton;
class SVButton;
class SVTableView;

// The generic list of model objects, untyped: a one-column table of the objects of one entity class,
// with an optional search strip (create and destroy buttons, the gear or the trash), an optional
// restriction pull-down, three hair lines and an empty-state message. It fetches its objects itself,
// filters them by the search text, sorts them, rebuilds on every object-store change that concerns
// them, offers each object's actions as a context menu and on the touch bar, and keeps its table's
// selection equal to the window's SelectionObjects under one kind. ListView<T> is its typed face.
//
// Lifetime: registered with the editor controller and the selection objects from construction until
// disable() or its destruction; it owns its delegate, whose back reference it clears when it goes.
// Main thread only.
class ListViewBase : public QWidget, public EditorDelegate, public SelectionObjectsDelegate, public TouchBarProvider
{
public:
    static constexpr qreal searchPadding = 7;
    static constexpr qreal normalMargin = 18;

    ~ListViewBase() override;

    // --- the parts (null when the delegate did not ask for them)
    SVTableView *tableView = nullptr;      // also the scroll view: a Qt table scrolls itself
    QLineEdit *filter = nullptr;
    SVButton *gear = nullptr;
    SVButton *trash = nullptr;
    SVButton *createButton = nullptr;
    SVButton *destroyButton = nullptr;
    QWidget *effectView = nullptr;         // the backdrop of the search strip (a plain fill here)
    QWidget *effectView2 = nullptr;        // the backdrop of the restriction strip
    QWidget *separatorOnTop = nullptr;
    QWidget *separatorOnBottom = nullptr;
    QWidget *separatorOnMiddle = nullptr;
    QPushButton *restrictPopup = nullptr;  // a pull-down: its title, then the delegate's restrictors
    const SelectionObjectsKind selectionObjectsKind;
    SelectionObjects *const selectionObjects;
    PackageManager *const packageManager;
    EditorController *const editorController;
    const bool withEffectView;
    std::shared_ptr<TouchBarBuilder> touchbarBuilder;
    int selectedRow = 0;
    bool enabled = true;
    int ignoreCallback = 0;
    std::vector<ManagedObject *> rawData;
    std::vector<ManagedObject *> filteredData;
    QString filterStringValue;

    ListViewDelegateBase &anyDelegate() const { return *m_delegate; }

    // --- for the list's owner
    void reload();
    const std::optional<Predicate> &predicate() const { return m_predicate; }
    // Re-fetches at once.
    void setPredicate(const std::optional<Predicate> &predicate);
    // Asks the delegate for a new element, selects it and scrolls to it on the next pass.
    void create();
    // Registers with the controller and the selection again; nothing when the list is enabled.
    void enable();
    // Leaves the controller and the selection; the rows and the table's selection stay.
    void disable();
    void showMenu(ManagedObject *force);
    // The menu showMenu() pops up for the element; null when it has no actions.
    std::unique_ptr<QMenu> menuFor(ManagedObject *element);
    void goUp();
    void goDown();
    int numberOfElements() const { return int(filteredData.size()); }
    // "ListView<" + the entity's name + ">" and the address.
    QString description() const;

    // --- selection
    ManagedObject *anyFirstSelectedElement() const;
    std::vector<ManagedObject *> anySelectedElements() const;
    int selectedIndex() const;
    void select(ManagedObject *element, bool addToExistent);
    void select(const std::vector<ManagedObject *> &elements);
    void unselectAll();
    void selectionChangedByUserInTable(const std::vector<ManagedObject *> &elements);
    void monoClick();
    // A row's check box: answers whether the change was accepted.
    bool clicked(ManagedObject *element, bool on);
    using EditorDelegate::clicked;
    void clickedOnPlus(ManagedObject *element, ListRowView *rowx);
    void doubleClick();

    // --- the search and the pull-down
    void filterChanged();
    // Index in the pull-down's menu, title included: 1 is the first restrictor.
    void restrictorChanged(int index);

    // --- the table's rows: made by the delegate when first shown, kept while shown
    std::shared_ptr<ListRowView> rowViewForRow(int row);
    // The row made for a row index, or null when it is not shown.
    ListRowView *realizedRow(int row) const;

    // EditorDelegate
    const void *editorDelegateId() const override { return this; }
    void coreDataNotification(const CoreDataNotificationObject &info) override;
    // SelectionObjectsDelegate
    const void *selectionObjectsDelegateId() const override { return this; }
    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;
    // TouchBarProvider
    std::shared_ptr<TouchBarBuilder> makeTouchBar() override;

    // Selects in the table the rows of the objects that SelectionObjects holds under the list's kind,
    // exactly: rows of objects no longer selected are deselected.
    void selectionObjectsToTable();

protected:
    ListViewBase(bool transparent, bool noPredicate, QSizeF size, std::unique_ptr<ListViewDelegateBase> delegate);

    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fetch();
    void applyFilter(const QString &string);
    void filteredDataUpdated();
    // "+" is enabled on the last revision, "−" there too when `destroyEnabled` (the list has rows).
    void enableCreateDestroy(bool destroyEnabled);
    void layoutParts();
    void selectRowInTable(ManagedObject *element, bool addToExistent);
    // Replaces the table's selection by the rows of the elements, without announcing it.
    void selectRowsInTable(const std::vector<ManagedObject *> &elements);
    std::vector<ManagedObject *> anySelectedElementsInTable() const;
    std::vector<ManagedObject *> elementsInRowOrder(const std::vector<ManagedObject *> &elements) const;
    void selectRowByNavigation(int row);
    void showEmptyState(int count, bool noHits);
    void dropTouchBar() { touchbarBuilder.reset(); }
    void tableSelectionChanged();
    bool isCheckboxed() const;
    void forgetRowsOutOfSight();
    bool windowShowsSheet() const;
    bool selectionAlive() const;
    static ManagedObject *managedObject(const SelectedObject &object);

    std::unique_ptr<ListViewDelegateBase> m_delegate;
    std::optional<Predicate> m_predicate;
    ListTableModel *m_model = nullptr;
    ListSelectionModel *m_selectionModel = nullptr;
    ListItemDelegate *m_itemDelegate = nullptr;
    std::map<int, std::shared_ptr<ListRowView>> m_rows;
    std::weak_ptr<const void> m_controllerLifetime;
    std::weak_ptr<const void> m_selectionObjectsLifetime;
    bool m_appearanceDark = false;
};
