/*
 * Fills a one-column tree with the acts and headed scenes found under `root` and hands a chosen
 * scene to the scene popover. The first show event loads the view: it connects the selection
 * signal, joins the editor controller's delegates and builds the rows. A later store notification
 * throws the rows away and builds them again, while m_rebuilding keeps the selection handler
 * quiet. Rows carry plain item pointers, so they are good only as long as the items they were
 * built from.
 */
#include "Kit/Lists/BookOutlineViewController.h"

#include "Kit/Lists/InterfaceController.h"
#include "Kit/Lists/ScenePopover.h"
#include "Kit/Outline/ScriptOutlineRows.h"

#include "Editor/EditorController.h"
#include "Model/Act.h"
#include "Model/BaseItem.h"
#include "Model/Scene.h"
#include "Services/Bundle.h"

#include <QHeaderView>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString bookOutlineInterface = QStringLiteral("BookOutline");

// An act is listed with or without a heading; a scene without one is left out, and the cast of any
// other item gives null.
bool isListed(BaseItem *item)
{
    if (dynamic_cast<Act *>(item))
        return true;
    auto *scene = dynamic_cast<Scene *>(item);
    return scene && scene->heading().has_value();
}

} // namespace

BookOutlineViewController *BookOutlineViewController::instantiateFromInterface()
{
    return controllerFromInterface<BookOutlineViewController>(bookOutlineInterface);
}

BookOutlineViewController::BookOutlineViewController(QWidget *parent)
    : QWidget(parent)
    , outline(new QTreeWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(outline);
    outline->setHeaderHidden(true);
    outline->setUniformRowHeights(true);
    outline->setColumnCount(1);
    outline->setSelectionMode(QAbstractItemView::SingleSelection);
}

void BookOutlineViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    // Set before viewDidLoad() runs, so a nested call from there returns at once instead of
    // connecting and joining twice.
    m_loaded = true;
    viewDidLoad();
}

void BookOutlineViewController::viewDidLoad()
{
    connect(outline, &QTreeWidget::itemSelectionChanged, this, [this] { selectionDidChange(); });
    m_membership.join(controller);
    // Needs the owner's `root` by now: with none, children() is empty and the tree stays blank.
    reloadOutline();
}

std::vector<BaseItem *> BookOutlineViewController::children(BaseItem *item) const
{
    const BaseItem *parent = item ? item : root;
    return parent ? ScriptOutlineRows::listedChildren(*parent, isListed) : std::vector<BaseItem *>();
}

QString BookOutlineViewController::rowText(BaseItem *item)
{
    const std::optional<QString> text = item ? ScriptOutlineRows::actOrSceneText(*item) : std::nullopt;
    return text.value_or(QStringLiteral("-"));
}

BaseItem *BookOutlineViewController::itemOf(QTreeWidgetItem *row)
{
    // The cast back must name the type that addRows stored, a BaseItem *; a void * made from
    // another pointer type would come back wrong here.
    return row ? static_cast<BaseItem *>(row->data(0, Qt::UserRole).value<void *>()) : nullptr;
}

// Works depth first: a null parent makes top-level rows and a null item starts at the root. The
// recursion ends at items without listed children.
void BookOutlineViewController::addRows(QTreeWidgetItem *parent, BaseItem *item)
{
    for (BaseItem *child : children(item)) {
        auto *row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(outline);
        row->setText(0, rowText(child));
        row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(child)));
        row->setSizeHint(0, QSize(0, rowHeight));
        addRows(row, child);
    }
}

void BookOutlineViewController::reloadOutline()
{
    // Clearing and refilling can change the selection; without the flag such a change would count
    // as the user's pick.
    m_rebuilding = true;
    outline->clear();
    addRows(nullptr, nullptr);
    outline->expandAll();
    m_rebuilding = false;
}

void BookOutlineViewController::selectionDidChange()
{
    if (m_rebuilding)
        return;
    const QList<QTreeWidgetItem *> rows = outline->selectedItems();
    if (rows.isEmpty())
        return;
    // An act fails the cast and so picks nothing. The popover pointer turns null by itself when
    // the chooser is destroyed.
    if (auto *scene = dynamic_cast<Scene *>(itemOf(rows.front())); scene && scenePopover)
        scenePopover->sceneSelected(scene);
}

void BookOutlineViewController::coreDataNotification(const CoreDataNotificationObject &)
{
    reloadOutline();
}

void BookOutlineViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadViewIfNeeded();
    visible = true;
}

void BookOutlineViewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    visible = false;
    // From here on store changes no longer reach this outline.
    m_membership.leave();
}

