#include "Kit/KeyValueTable/TableViewController.h"

#include "Kit/Binding/BoundTextField.h"
#include "Kit/Controls/SVPopUpButton.h"
#include "Kit/KeyValueTable/DeleteableTextField.h"
#include "Kit/KeyValueTable/TableAlerts.h"
#include "Kit/KeyValueTable/TableNewElementViewController.h"
#include "Kit/KeyValueTable/WindowTableAlerts.h"
#include "Kit/Panes/SerialKiller.h"
#include "Kit/ViewExtensions/ViewExtensions.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Editor/NotchKind.h"
#include "Editor/UndoStep.h"
#include "Model/ContextFactories.h"
#include "Model/GenericKey.h"
#include "Model/GenericTable.h"
#include "Model/GenericValue.h"
#include "Model/Revision.h"
#include "Package/PackageManager.h"
#include "Services/Localization.h"
#include "Services/Log.h"

#include "Foundation/MainQueue.h"
#include "ObjectStore/ObjectContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace {

constexpr int labelGap = 6;

// One row: the key's label left of the field, the field between the edges its controller gives every
// field, measured in the controller's view. The field is bound to the row's value for the row's life.
class KeyValueRow final : public QWidget
{
public:
    KeyValueRow(TableViewController &owner, GenericValue *value, QWidget *parent)
        : QWidget(parent)
        , value(value)
        , label(new QLabel(this))
        , field(new DeleteableTextField(this))
        , m_owner(owner)
    {
        setFixedHeight(TableViewController::rowHeight);
        label->setObjectName(QStringLiteral("keyLabel"));
        field->action = [&owner, value] { owner.destroy(value); };
        BoundTextField *text = field->textField;
        if (value->value().isNull())
            text->setPlaceholderText(QStringLiteral("E1113"));
        else
            text->setStringValue(value->value());
        // Each write of the value is an undo step of its own.
        if (EditorController *controller = owner.editorController)
            text->runEdit = [controller](const QString &, const std::function<void()> &change) {
                UndoStep::run(*controller, QStringLiteral("Change Entry"), change);
            };
        text->bind(value, QStringLiteral("value"), owner.packageManager, {}, false);
    }

    GenericValue *const value;
    QLabel *const label;
    DeleteableTextField *const field;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        place();
    }
    void moveEvent(QMoveEvent *event) override
    {
        QWidget::moveEvent(event);
        place();
    }

private:
    void place()
    {
        const int offset = mapTo(&m_owner, QPoint(0, 0)).x();
        const int leading = m_owner.anchor1.value_or(0) - offset;
        const int trailing = m_owner.width() - m_owner.trailingAnchor.value_or(0) - offset;
        const int fieldHeight = DeleteableTextField::intrinsicHeight;
        label->setGeometry(0, 0, std::max(0, leading - labelGap), height());
        field->setGeometry(leading, (height() - fieldHeight) / 2, std::max(0, trailing - leading), fieldHeight);
    }

    TableViewController &m_owner;
};

// The column of rows, top to bottom, each as wide as the column. It places them itself rather than
// through a layout: showing a widget activates the layouts of its ancestors, and with every row in one
// layout a table of n new rows would be laid out n times.
class RowStack final : public QWidget
{
public:
    explicit RowStack(QWidget *parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); }

    const std::vector<KeyValueRow *> &rows() const { return m_rows; }
    void setRows(std::vector<KeyValueRow *> rows)
    {
        m_rows = std::move(rows);
        place();
        updateGeometry();
    }
    QSize sizeHint() const override { return QSize(0, int(m_rows.size()) * TableViewController::rowHeight); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        place();
    }

private:
    void place()
    {
        int top = 0;
        for (KeyValueRow *row : m_rows) {
            row->setGeometry(0, top, width(), TableViewController::rowHeight);
            top += TableViewController::rowHeight;
        }
    }

    std::vector<KeyValueRow *> m_rows;
};

// The text a key shows in the pull-down.
QString itemTitle(const GenericKey &key)
{
    if (key.userDefined())
        return key.name().isNull() ? QStringLiteral("E1165") : key.name();
    return locDirectly(key.name().isNull() ? std::nullopt : std::optional<QString>(key.name()));
}

// The text of a row's label.
QString rowLabel(const GenericKey *key)
{
    if (key && key->userDefined())
        return (key->name().isNull() ? QStringLiteral("-") : key->name()) + QStringLiteral(":");
    if (!key || key->name().isNull())
        return locDirectly(std::nullopt) + QStringLiteral(":");
    return locDirectly(key->name()) + QStringLiteral(":");
}

} // namespace

TableViewController::TableViewController(QWidget *parent)
    : QWidget(parent)
    , rowsStackView(new RowStack(this))
    , tableTitle(new QLabel(this))
    , add(new SVPullDownButton(this))
    , alerts(std::make_shared<WindowTableAlerts>())
{
    tableTitle->setObjectName(QStringLiteral("tableTitle"));
    QFont titleFont = tableTitle->font();
    titleFont.setBold(true);
    tableTitle->setFont(titleFont);
    add->setObjectName(QStringLiteral("add"));
    rowsStackView->setObjectName(QStringLiteral("rowsStackView"));

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(tableTitle, 1);
    header->addWidget(add);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addLayout(header);
    column->addWidget(rowsStackView);
    column->addStretch(1); // the rows keep to the top
}

void TableViewController::setup(PackageManager &newPackageManager, EditorController &newEditorController,
                                const QString &name, int newAnchor1, int anchor, const Translations &newTranslations,
                                const QString &customTitle, std::shared_ptr<TableAlerts> newAlerts)
{
    customTitlex = customTitle;
    packageManager = &newPackageManager;
    translations = newTranslations;
    editorController = &newEditorController;
    tableTitleValue = name;
    add->mainAction = [this](int index) { addNewRow(index); };
    trailingAnchor = anchor;
    anchor1 = newAnchor1;
    if (newAlerts)
        alerts = std::move(newAlerts);
}

void TableViewController::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        viewWillAppear();
    QWidget::showEvent(event);
}

void TableViewController::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        m_membership.leave();
    QWidget::hideEvent(event);
}

void TableViewController::viewWillAppear()
{
    tableTitle->setText(tableTitleValue.value_or(QStringLiteral("Title not set E3498")));
    m_membership.join(editorController);
    set(table, {});
}

void TableViewController::set(GenericTable *newTable, const std::vector<GenericValue *> &focus)
{
    rebuildPullDown(newTable);
    table = newTable;
    rebuildRows(focus);
}

void TableViewController::rebuildPullDown(GenericTable *shown)
{
    QMenu *menu = add->pullDownMenu();
    menu->clear();
    addItems = {nullptr};
    menu->addAction(loc(LocalizedString::ORGANIZE_ADD_ATTRIBUTE));
    if (shown && !shown->category().isEmpty() && editorController) {
        const std::vector<GenericValue *> values = shown->valuesAsArray();
        for (GenericKey *key : GenericKey::keysFor(editorController->revision(), shown->category())) {
            const bool used = std::any_of(values.begin(), values.end(),
                                          [key](const GenericValue *value) { return value->key() == key; });
            if (used)
                continue;
            menu->addAction(itemTitle(*key));
            addItems.push_back(key);
        }
    }
    menu->addSeparator();
    if (!customTitlex)
        logw(QStringLiteral("The key/value table has no title for its custom item"));
    menu->addAction(customTitlex.value_or(QString()));
}

void TableViewController::rebuildRows(const std::vector<GenericValue *> &focus)
{
    // A value that keeps its row keeps its field and binding (and any edit in progress); rows come for
    // new values and go with values no longer shown. Making a row is what costs, and an insertion or a
    // deletion makes one row or none.
    auto *stack = static_cast<RowStack *>(rowsStackView);
    std::map<GenericValue *, KeyValueRow *> kept;
    for (KeyValueRow *row : stack->rows())
        kept.emplace(row->value, row);
    QPointer<BoundTextField> focused;
    std::vector<KeyValueRow *> shown;
    const std::vector<GenericValue *> values = table ? table->valuesAsArray() : std::vector<GenericValue *>();
    for (GenericValue *value : values) {
        KeyValueRow *row = nullptr;
        if (auto found = kept.find(value); found != kept.end()) {
            row = found->second;
            kept.erase(found);
        } else {
            row = new KeyValueRow(*this, value, rowsStackView);
        }
        row->label->setText(rowLabel(value->key()));
        shown.push_back(row);
        if (std::find(focus.begin(), focus.end(), value) != focus.end())
            focused = row->field->textField;
    }
    // Rows that go stay children until they are deleted: taking each out of the window at once would
    // walk the window's focus chain once per row.
    for (auto &[value, row] : kept) {
        row->hide();
        row->deleteLater();
    }
    stack->setRows(shown);
    for (KeyValueRow *row : shown)
        row->setVisible(true);
    // Where the rows are shown, and so the tab order, is known once the layouts have run.
    QPointer<TableViewController> self = this;
    MainQueue::shared().post([self, focused] {
        if (!self)
            return;
        // Only a field still shown in a window takes the focus.
        if (focused && focused->isVisible())
            focused->setFocus(Qt::OtherFocusReason);
        ViewExtensions::recalculateKeyViewLoop(self->window());
    });
}

std::vector<DeleteableTextField *> TableViewController::fields() const
{
    std::vector<DeleteableTextField *> result;
    for (const KeyValueRow *row : static_cast<const RowStack *>(rowsStackView)->rows())
        result.push_back(row->field);
    return result;
}

void TableViewController::addNewRow(int index)
{
    if (index < 0)
        return;
    if (std::size_t(index) < addItems.size()) {
        if (!table || !packageManager || !editorController || !packageManager->objectContext())
            return;
        ObjectContext &context = *packageManager->objectContext();
        GenericKey *key = addItems[std::size_t(index)];
        UndoStep::run(*editorController, QStringLiteral("Add Field"), [&] {
            newGenericValue(context, &editorController->revision(), QStringLiteral(""), key, table);
        });
        return;
    }
    openNewKeySheet();
}

void TableViewController::openNewKeySheet()
{
    // The sheet works on a table's category; without a table there is nothing to define keys for.
    if (!table || !packageManager || !editorController) {
        logw(QStringLiteral("The new-key sheet needs a table on show"));
        return;
    }
    auto *sheet = new TableNewElementViewController(window());
    sheet->packageManager = packageManager;
    sheet->editorController = editorController;
    sheet->table = table;
    sheet->translations = translations;
    sheet->alerts = alerts;
    sheet->open();
}

void TableViewController::destroy(GenericValue *value)
{
    if (!value || value->removedFromContext())
        return;
    // The deletion is one undo step of its own, asked about or not.
    const auto deleteValue = [value, controller = editorController] {
        if (value->removedFromContext())
            return;
        UndoStep::run(controller, QStringLiteral("Delete Field"), [value] { value->context()->deleteObject(value); });
    };
    const QString text = value->value().trimmed();
    if (text.isEmpty()) {
        deleteValue();
        return;
    }
    if (!alerts) {
        logw(QStringLiteral("The key/value table has no way to ask before deleting a value"));
        return;
    }
    alerts->ask(window(), loc(LocalizedString::SURE_TO_DELETE_FORM_FIELD_MESSAGE),
                loc(LocalizedString::SURE_TO_DELETE_FORM_FIELD_INFORMATIVE),
                loc(LocalizedString::SURE_TO_DELETE_FORM_FIELD_YES_BUTTON),
                loc(LocalizedString::SURE_TO_DELETE_FORM_FIELD_NO_BUTTON), deleteValue);
}

void TableViewController::coreDataNotification(const CoreDataNotificationObject &info)
{
    if (info.inserted().empty() && info.deleted().empty()) {
        for (ManagedObject *updated : info.updated()) {
            forSelfAndEachChild(*this, [updated](QWidget &view) {
                if (auto *field = qobject_cast<DeleteableTextField *>(&view); field && field->textField->object == updated)
                    field->textField->objectStateToControl();
            });
        }
        return;
    }
    if (!info.containsAny<GenericValue, GenericKey>())
        return;
    std::vector<GenericValue *> focus;
    for (ManagedObject *inserted : info.inserted()) {
        auto *value = dynamic_cast<GenericValue *>(inserted);
        if (!value) {
            focus.clear();
            break;
        }
        focus.push_back(value);
    }
    set(table, focus);
}
