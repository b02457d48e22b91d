#include "WritePropsListDelegate.h"

#include "PlanningPaneParts.h"
#include "WritePropsViewController.h"

#include "EditorView/EntityPictures.h"
#include "Kit/Binding/BoundTextField.h"
#include "Kit/Lists/DefaultListViewRow.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Lists/SVTableView.h"

#include "Editor/EditorController.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/UndoStep.h"
#include "ObjectStore/ObjectContext.h"

#include "Foundation/FatalError.h"

#include <algorithm>
#include <tuple>

WritePropsListDelegate::WritePropsListDelegate(EditorController &controller, PackageManager &packageManager,
                                               SelectionObjects *selectionObjects,
                                               WritePropsViewController &propsController, QWidget *window)
    : ListViewDelegate<Props>(controller, packageManager, selectionObjects)
    , propsController(propsController)
    , window(window)
{
}

bool WritePropsListDelegate::shouldBeShown(Props *element, const QString &string)
{
    return element && element->matches(string);
}

bool WritePropsListDelegate::isSmaller(Props *element, Props *than)
{
    const auto key = [this](Props &props) {
        const QDateTime created = props.createdAt();
        // A missing name reads as the empty one; names compare as stored, code unit by code unit.
        return std::make_tuple(!controller->storyBible().linked(props),
                               props.name().isNull() ? QString() : props.name(),
                               created.isValid() ? created.toMSecsSinceEpoch() : 0, props.objectId());
    };
    return key(*element) < key(*than);
}

Props *WritePropsListDelegate::create()
{
    if (!controller->editable())
        return nullptr;
    Props *made = controller->storyBible().createPropsAtCaret();
    if (BoundTextField *name = propsController.propsName())
        name->setFocus(Qt::OtherFocusReason);
    return made;
}

void WritePropsListDelegate::destroy(ListView<Props> &, Props *element)
{
    if (!element || !controller->editable())
        return;
    if (ObjectContext *context = element->context())
        UndoStep::run(*controller, QStringLiteral("Delete Prop"), [context, element] { context->deleteObject(element); });
}

void WritePropsListDelegate::reuse(ListRowView &rowView, Props *element, int)
{
    auto *row = dynamic_cast<DefaultListViewRow<Props> *>(&rowView);
    if (!row)
        fatalError(QStringLiteral("The props list was asked to reuse a row that is not a prop row"));
    row->reuse(element);
}

std::shared_ptr<ListRowView> WritePropsListDelegate::view(ListView<Props> &, Props *element, QSizeF, int)
{
    return std::make_shared<DefaultListViewRow<Props>>(*this, element, true);
}

void WritePropsListDelegate::doubleClicked(Props *element, ListRowView *row)
{
    ListView<Props> *list = listView();
    if (!element || !row || !list || !list->tableView || !dynamic_cast<DefaultListViewRow<Props> *>(row))
        return;
    const auto &rows = list->filteredData;
    const auto found = std::find(rows.begin(), rows.end(), static_cast<ManagedObject *>(element));
    if (found != rows.end())
        list->tableView->edit(list->tableView->model()->index(int(found - rows.begin()), 0));
}

int WritePropsListDelegate::rowNumber(QWidget *view)
{
    ListView<Props> *list = listView();
    if (!list || !list->tableView || !view)
        return 0;
    return list->tableView->indexAt(list->tableView->viewport()->mapFromGlobal(view->mapToGlobal(QPoint(1, 1)))).row();
}

std::optional<QImage> WritePropsListDelegate::icon(Props *element)
{
    if (!element)
        return std::nullopt;
    return EntityPictures::picture(*element, *packageManager, CacheVersion::smallRoundedGrayBorder);
}

std::optional<QImage> WritePropsListDelegate::secondaryIcon(Props *element)
{
    if (element && controller->storyBible().linked(*element))
        return PlanningPaneParts::linkIcon();
    return std::nullopt;
}

QString WritePropsListDelegate::labelValue(Props *element)
{
    return element ? element->name() : QString();
}
