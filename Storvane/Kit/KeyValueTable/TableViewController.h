#pragma once

#include "Kit/KeyValueTable/TranslationKey.h"

#include "Editor/EditorDelegate.h"
#include "Editor/EditorDelegateMembership.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class DeleteableTextField;
class EditorController;
class GenericKey;
class GenericTable;
class GenericValue;
class PackageManager;
class QLabel;
class SVPullDownButton;
class TableAlerts;

// The editor of one key/value table of a character (its attributes or its facts): a heading, a column
// of rows (the key's name and a field bound to the value's text) and a pull-down that adds a row for a
// key the table does not use yet; its last item opens the new-key sheet (TableNewElementViewController)
// as a window-modal dialog.
//
// The owner calls setup() once, then set(table:focus:) whenever the character on show changes. While
// the view is shown, and until it is destroyed, it follows the store through the editor controller: an
// edit of a value elsewhere refreshes that row's field; an insertion or deletion of values or keys
// rebuilds the rows and the pull-down. The package manager and the editor controller outlive the view;
// the table and values stay valid while their context lives. Main thread only.
class TableViewController : public QWidget, public EditorDelegate
{
    Q_OBJECT

public:
    explicit TableViewController(QWidget *parent = nullptr);

    // The fixed height of every row.
    static constexpr int rowHeight = 25;

    QWidget *const rowsStackView;
    QLabel *const tableTitle;
    SVPullDownButton *const add;
    // The key behind each item of `add`, index for index; the title (item 0) has none.
    std::vector<GenericKey *> addItems;
    Translations translations;
    PackageManager *packageManager = nullptr;
    EditorController *editorController = nullptr;
    GenericTable *table = nullptr;
    std::optional<QString> tableTitleValue;
    // Every field's trailing edge, as a distance from the view's right edge.
    std::optional<int> trailingAnchor;
    // Every field's leading edge, as a distance from the view's left edge, so that all fields start in
    // one column and the tables of a page line up.
    std::optional<int> anchor1;
    // The title of the last item of `add`, which opens the new-key sheet.
    std::optional<QString> customTitlex;
    // Asks before a value with text is deleted; handed on to the sheet. The window's alerts unless the
    // owner gives others.
    std::shared_ptr<TableAlerts> alerts;

    // `alerts` none keeps the window's alerts.
    void setup(PackageManager &packageManager, EditorController &editorController, const QString &name,
               int anchor1, int anchor, const Translations &translations, const QString &customTitle,
               std::shared_ptr<TableAlerts> alerts = nullptr);
    // Shows the table (none: no rows) and rebuilds the pull-down. The field of a value in `focus` takes
    // the keyboard focus on the next turn (with several, the last row's); the tab order follows the rows
    // on that turn too.
    void set(GenericTable *table, const std::vector<GenericValue *> &focus);
    // The pull-down's action: a new empty value for the key of that item, or, for the item after the
    // separator, the new-key sheet.
    void addNewRow(int index);
    // A row's delete button: a value of blanks goes at once, one with text after the user says yes.
    void destroy(GenericValue *value);

    // The rows' fields, top to bottom.
    std::vector<DeleteableTextField *> fields() const;

    const void *editorDelegateId() const override { return this; }
    void coreDataNotification(const CoreDataNotificationObject &info) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void viewWillAppear();
    void rebuildPullDown(GenericTable *table);
    void rebuildRows(const std::vector<GenericValue *> &focus);
    void openNewKeySheet();

    EditorDelegateMembership m_membership{*this};
};
