/*
 * Ranks, draws, creates and deletes the rows of a props list. The story bible decides which props
 * count as linked, and that answer drives both the sort key and the link icon, so the two agree
 * only if the list is sorted and drawn again after a change of links. Creation goes through the
 * story bible, while deletion goes through the prop's own object context inside an undo step.
 */
#include "WritePropsListDelegate.h"

#include "PlanningPaneParts.h"
#include "WritePropsViewController.h"

#include "Kit/Lists/ListView.h"

#include "Editor/EditorController.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/UndoStep.h"
#include "ObjectStore/ObjectContext.h"

#include <tuple>

WritePropsListDelegate::WritePropsListDelegate(EditorController &controller, PackageManager &packageManager,
                                               SelectionObjects *selectionObjects,
                                               WritePropsViewController &propsController, QWidget *window)
    : EntityListDelegate<Props>(controller, packageManager, selectionObjects, propsController, window)
{
}

bool WritePropsListDelegate::isSmaller(Props *element, Props *than)
{
    // Tuples compare field by field and false sorts before true, hence the negated link test: a
    // linked "Zebra" with (false, "Zebra") comes before an unlinked "Apple" with (true, "Apple").
    const auto key = [this](Props &props) {
        const QDateTime created = props.createdAt();
        // A missing name reads as the empty one; names compare as stored, code unit by code unit.
        return std::make_tuple(!controller->storyBible().linked(props),
                               props.name().isNull() ? QString() : props.name(),
                               created.isValid() ? created.toMSecsSinceEpoch() : 0, props.objectId());
    };
    return key(*element) < key(*than);
}

Props *WritePropsListDelegate::createAtCaret()
{
    return controller->storyBible().createPropsAtCaret();
}

void WritePropsListDelegate::destroy(ListView<Props> &, Props *element)
{
    if (!element || !controller->editable())
        return;
    // The context is taken from the prop itself; a prop without one is left alone and no undo step
    // is opened for it.
    if (ObjectContext *context = element->context())
        UndoStep::run(*controller, QStringLiteral("Delete Prop"), [context, element] { context->deleteObject(element); });
}

std::shared_ptr<ListRowView> WritePropsListDelegate::view(ListView<Props> &, Props *element, QSizeF, int)
{
    return std::make_shared<DefaultListViewRow<Props>>(*this, element, true);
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
