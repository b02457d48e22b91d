#pragma once

#include "Kit/KeyValueTable/TranslationKey.h"

#include "Editor/EditorDelegate.h"
#include "Editor/EditorDelegateMembership.h"

#include <QDialog>

#include <memory>
#include <vector>

class EditorController;
class GenericKey;
class GenericTable;
class PackageManager;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TableAlerts;

// The new-key sheet of a key/value table: the keys of the table's category in the shown revision (those
// that some value uses in light grey), a field and a button that define a new key, and a button that
// deletes the selected key when no value uses it. A window-modal dialog on the editor's window, deleted
// when it closes.
//
// Its opener sets the members before showing it; the package manager and the editor controller outlive
// it. From its appearance until it is hidden or destroyed it follows the store through the editor
// controller, so keys made or deleted anywhere show up at once. Main thread only.
class TableNewElementViewController : public QDialog, public EditorDelegate
{
    Q_OBJECT

public:
    explicit TableNewElementViewController(QWidget *parent = nullptr);

    PackageManager *packageManager = nullptr;
    EditorController *editorController = nullptr;
    GenericTable *table = nullptr;
    Translations translations;
    // The window's alerts unless the opener hands its own.
    std::shared_ptr<TableAlerts> alerts;
    // The keys of the table's category, as listed.
    std::vector<GenericKey *> keys;

    QLineEdit *const customTF;
    QListWidget *const tableV;
    QPushButton *const addButton;
    QPushButton *const delButton;
    QPushButton *const closeButton;
    QLabel *const labelTitle;
    QLabel *const labelDescription;

    // The light grey of a key in use.
    static QColor usedKeyColor();

    void add();
    // Deletes the selected key when no value uses it; otherwise explains why it stays.
    void deleteSelectedKey();
    void closeSheet();
    // Makes a user key of the name in customTF for the table's category. Nothing without a table in a
    // revision, for an empty name, or for a name that the category has already (compared exactly); a
    // table without one of the two categories gets no key (logged).
    void addNameInCustomTF();

    const void *editorDelegateId() const override { return this; }
    void coreDataNotification(const CoreDataNotificationObject &info) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void viewWillAppear();
    void loadKeys();
    void reloadData();

    EditorDelegateMembership m_membership{*this};
};
