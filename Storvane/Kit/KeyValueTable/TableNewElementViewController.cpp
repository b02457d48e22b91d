/*
 * Lets the user define and delete the keys of one table's category. Showing the dialog loads the
 * keys, fills the list and joins the editor controller's notifications; hiding it leaves them.
 * Adding and deleting change the store inside undo steps and don't touch the list themselves: the
 * rows are refreshed when a notification about keys arrives. The list and the vector of keys share
 * one order, so a row number serves as an index into the vector, and both have to be rebuilt
 * together.
 */
#include "Kit/KeyValueTable/TableNewElementViewController.h"

#include "Kit/KeyValueTable/TableAlerts.h"
#include "Kit/KeyValueTable/WindowTableAlerts.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Editor/UndoStep.h"
#include "Model/ContextFactories.h"
#include "Model/GenericKey.h"
#include "Model/GenericTable.h"
#include "Model/Revision.h"
#include "Package/PackageManager.h"
#include "Services/Localization.h"
#include "Services/Log.h"

#include "ObjectStore/ObjectContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

TableNewElementViewController::TableNewElementViewController(QWidget *parent)
    : QDialog(parent)
    , customTF(new QLineEdit(this))
    , tableV(new QListWidget(this))
    , addButton(new QPushButton(tr("Add"), this))
    , delButton(new QPushButton(tr("Delete"), this))
    , closeButton(new QPushButton(tr("Close"), this))
    , labelTitle(new QLabel(this))
    , labelDescription(new QLabel(this))
{
    alerts = std::make_shared<WindowTableAlerts>();
    // The dialog frees itself once closed, so whoever opens it must not keep a plain pointer to it
    // past that point.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setObjectName(QStringLiteral("newKeySheet"));
    customTF->setObjectName(QStringLiteral("customTF"));
    tableV->setObjectName(QStringLiteral("tableV"));
    tableV->setSelectionMode(QAbstractItemView::SingleSelection);
    addButton->setObjectName(QStringLiteral("addButton"));
    // Auto-default is off for all three buttons because in a dialog Return would otherwise also
    // click one of them, on top of the field's own returnPressed handler.
    addButton->setAutoDefault(false);
    delButton->setObjectName(QStringLiteral("delButton"));
    delButton->setAutoDefault(false);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setAutoDefault(false);
    labelTitle->setObjectName(QStringLiteral("labelTitle"));
    QFont titleFont = labelTitle->font();
    titleFont.setBold(true);
    labelTitle->setFont(titleFont);
    labelDescription->setObjectName(QStringLiteral("labelDescription"));
    labelDescription->setWordWrap(true);

    auto *entry = new QHBoxLayout;
    entry->addWidget(customTF, 1);
    entry->addWidget(addButton);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(delButton);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    auto *column = new QVBoxLayout(this);
    column->addWidget(labelTitle);
    column->addWidget(labelDescription);
    column->addLayout(entry);
    column->addWidget(tableV, 1);
    column->addLayout(buttons);
    resize(340, 380);

    connect(customTF, &QLineEdit::textChanged, this,
            [this](const QString &text) { addButton->setEnabled(!text.isEmpty()); });
    connect(customTF, &QLineEdit::returnPressed, this, [this] { add(); });
    connect(tableV, &QListWidget::itemSelectionChanged, this, [this] { delButton->setEnabled(true); });
    connect(addButton, &QPushButton::clicked, this, [this] { add(); });
    connect(delButton, &QPushButton::clicked, this, [this] { deleteSelectedKey(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { closeSheet(); });
}

QColor TableNewElementViewController::usedKeyColor()
{
    return QColor(170, 170, 170);
}

void TableNewElementViewController::showEvent(QShowEvent *event)
{
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. Skipping them keeps the typed text and the selection, which viewWillAppear would
    // reset.
    if (!event->spontaneous())
        viewWillAppear();
    QDialog::showEvent(event);
}

void TableNewElementViewController::hideEvent(QHideEvent *event)
{
    // A minimised sheet stays joined and keeps following the store; only a hide from within the
    // application ends that.
    if (!event->spontaneous())
        m_membership.leave();
    QDialog::hideEvent(event);
}

void TableNewElementViewController::viewWillAppear()
{
    loadKeys();
    labelDescription->setText(translations.value(TranslationKey::labelDescription, QStringLiteral("E3185")));
    labelTitle->setText(translations.value(TranslationKey::labelTitle, QStringLiteral("E3186")));
    customTF->clear();
    reloadData();
    m_membership.join(editorController);
    // Set explicitly because clearing a field that is already empty emits no textChanged, so the
    // handler can't be relied on to disable the button.
    addButton->setEnabled(false);
    delButton->setEnabled(false);
}

void TableNewElementViewController::loadKeys()
{
    // Leaves the previous keys in place when there is no table, category or controller to read
    // from.
    if (!table || table->category().isEmpty() || !editorController)
        return;
    keys = GenericKey::keysFor(editorController->revision(), table->category());
}

void TableNewElementViewController::reloadData()
{
    tableV->clear();
    for (const GenericKey *key : keys) {
        // Passing the list as parent appends the item, so row 0 stands for keys[0], row 1 for
        // keys[1] and so on. Skipping or sorting rows here would make deletion pick the wrong key.
        auto *row = new QListWidgetItem(key->localizedKey(), tableV);
        if (key->used())
            row->setForeground(usedKeyColor());
    }
}

void TableNewElementViewController::add()
{
    addNameInCustomTF();
}

void TableNewElementViewController::addNameInCustomTF()
{
    if (!table || !table->revision() || !packageManager || !packageManager->objectContext())
        return;
    const QString name = customTF->text();
    if (name.isEmpty())
        return;
    const std::optional<GenericCategory> category = genericCategoryFromRawValue(table->category());
    if (!category) {
        logw(QStringLiteral("No key is made for a table without a category: ") + name);
        return;
    }
    // Duplicates are looked up afresh in the table's own revision, not in the listed keys, and by
    // name rather than by the localized text that the rows show.
    const std::vector<GenericKey *> existing = GenericKey::keysFor(*table->revision(), table->category());
    const bool taken = std::any_of(existing.begin(), existing.end(),
                                   [&name](const GenericKey *key) { return key->name() == name; });
    // The text stays in the field so that the user can alter it. The comparison is case-sensitive:
    // with "Age" present, "Age" stops here while "age" goes on.
    if (taken)
        return;
    UndoStep::run(editorController, QStringLiteral("Add Key"),
                  [&] { newGenericKey(*packageManager->objectContext(), table->revision(), *category, name, true); });
    customTF->clear();
    addButton->setEnabled(false);
}

void TableNewElementViewController::deleteSelectedKey()
{
    const QList<QListWidgetItem *> selected = tableV->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = tableV->row(selected.front());
    // Guards the index into keys: with three keys, rows 0 to 2 pass.
    if (row < 0 || std::size_t(row) >= keys.size())
        return;
    GenericKey *key = keys[std::size_t(row)];
    // Use is checked at the moment of the click, not taken from the row's colour, which dates from
    // the last reload.
    if (!key->used()) {
        if (ObjectContext *context = key->context())
            UndoStep::run(editorController, QStringLiteral("Delete Key"),
                          [context, key] { context->deleteObject(key); });
        return;
    }
    if (!alerts) {
        logw(QStringLiteral("The new-key sheet has no way to tell why a key stays"));
        return;
    }
    alerts->tell(this, loc(LocalizedString::TABLE_VIEWER_ALERT_CANT_DELETE),
                 QStringLiteral("The selected element is being currently used and can't be deleted"),
                 loc(LocalizedString::WRITE_ALERT_OK));
}

void TableNewElementViewController::closeSheet()
{
    close();
}

void TableNewElementViewController::coreDataNotification(const CoreDataNotificationObject &info)
{
    if (!info.contains<GenericKey>())
        return;
    // The keys are fetched before the rows are rebuilt, since reloadData reads through the stored
    // pointers and a deleted key must be gone from the vector by then.
    loadKeys();
    reloadData();
    // Has to come after reloadData: clearing a list with a selected row emits
    // itemSelectionChanged, whose handler enables this button although nothing is selected any
    // more.
    delButton->setEnabled(false);
}
