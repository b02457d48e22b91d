/*
 * Supplies the rows, icons, labels and actions of the sociogram list and turns list events into
 * selection changes. The shared SelectionObjects holds the current sociogram: show() writes it,
 * selectedElement() reads it back, and choosing a row, create() and destroy() all change it.
 * Creating and destroying need an editable controller and run as undo steps, while choosing a row
 * changes only the selection. The view controller at the end embeds the list and gives typed
 * access to the delegate.
 */
#include "Components/Sociogram/List/SociogramListViewController.h"

#include "Kit/Lists/ListView.h"
#include "Kit/Lists/SVTableView.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/NotchKind.h"
#include "Editor/UndoStep.h"
#include "Model/ContextFactories.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Selection/SelectionObjects.h"
#include "Services/DarkMode.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"


#include <QPainter>

OrganizeSociogramListDelegate::OrganizeSociogramListDelegate(EditorController &controller,
                                                             PackageManager &packageManager,
                                                             SelectionObjects &selectionObjects, QWidget *parentView)
    : ListViewDelegate<Sociogram>(controller, packageManager, &selectionObjects, parentView)
    , m_selection(selectionObjects)
{
}

QImage OrganizeSociogramListDelegate::iconSmallSociogram(bool dark)
{
    constexpr qreal ratio = 2;
    QImage image(int(18 * ratio), int(18 * ratio), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is opened, so the coordinates below are points on an 18 by 18 area
    // although the image has 36 by 36 pixels.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The dark appearance's selected row is filled with the light one's ink: there the icon would vanish.
    const QColor ink = dark ? QColor::fromRgbF(0.82f, 0.82f, 0.85f) : QColor::fromRgbF(0.45f, 0.45f, 0.48f);
    painter.setPen(QPen(ink, 1.2));
    const QPointF discs[] = {{4.5, 5}, {13.5, 5}, {9, 13.5}};
    // The lines come first so that the discs, filled with the same ink, cover their ends.
    painter.drawLine(discs[0], discs[1]);
    painter.drawLine(discs[1], discs[2]);
    painter.drawLine(discs[2], discs[0]);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    for (const QPointF &disc : discs)
        painter.drawEllipse(disc, 3, 3);
    return image;
}

std::optional<QImage> OrganizeSociogramListDelegate::icon(Sociogram *)
{
    // Both variants are drawn once, on the first call, and shared by all rows; the choice between
    // them is made on each call, so a changed appearance shows at the next request.
    static const QImage light = iconSmallSociogram(false);
    static const QImage dark = iconSmallSociogram(true);
    return DarkMode::shared().dark() ? dark : light;
}

QString OrganizeSociogramListDelegate::labelValue(Sociogram *element)
{
    if (!element)
        return QString();
    const QString name = element->fullname();
    // A name of blanks alone counts as unnamed; any other name is returned with its outer blanks
    // intact.
    return name.trimmed().isEmpty() ? loc(LocalizedString::ORGANIZE_SOCIOGRAM_UNNAMED) : name;
}

bool OrganizeSociogramListDelegate::shouldBeShown(Sociogram *element, const QString &string)
{
    return element && element->matches(string);
}

bool OrganizeSociogramListDelegate::isSmaller(Sociogram *element, Sociogram *than)
{
    // Both elements must be non-null, unlike in the label and filter methods. Equal creation times
    // make neither one smaller.
    return element->createdAt() < than->createdAt();
}

std::vector<Action> OrganizeSociogramListDelegate::actions(Sociogram *element)
{
    // The lambdas look up the handler when the entry is triggered, so one assigned after the menu
    // was built still takes effect. They hold plain pointers: delegate and sociogram must outlive
    // the actions.
    return {
        Action(loc(LocalizedString::ORGANIZE_SOCIOGRAM_LIST), true, false, [this, element] { whenAction(element); }),
        Action(loc(LocalizedString::ORGANIZE_SOCIOGRAM_SAVE), true, false, [this, element] { saveAction(element); }),
        Action(loc(LocalizedString::ORGANIZE_SOCIOGRAM_DELETE), true, false, [this, element] { deleteAction(element); }),
    };
}

Sociogram *OrganizeSociogramListDelegate::selectedElement()
{
    const SelectedObjects &selected = m_selection.selected(SelectionObjectsKind::sociogram);
    if (selected.empty())
        return nullptr;
    // Only the first selected object counts. One that is not a ManagedObject, or is no Sociogram,
    // gives null just as an empty selection does.
    const auto *object = std::get_if<ManagedObject *>(&selected.front());
    return object ? dynamic_cast<Sociogram *>(*object) : nullptr;
}

void OrganizeSociogramListDelegate::show(Sociogram *sociogram)
{
    // The cast to ManagedObject matters: selectedElement() looks for exactly that pointer type in
    // the stored object. A null sociogram clears the selection.
    m_selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogram,
                       sociogram ? std::optional<SelectedObject>(static_cast<ManagedObject *>(sociogram)) : std::nullopt,
                       true);
    m_selection.select(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation,
                       std::optional<SelectedObject>(qint64(0)), true);
}

void OrganizeSociogramListDelegate::selected(Sociogram *element)
{
    // Selected nodes and relations belong to the sociogram shown before, so they are dropped
    // before the new one is shown.
    m_selection.unselect({SelectionObjectsKind::sociogramNode, SelectionObjectsKind::sociogramRelation});
    show(element);
}

Sociogram *OrganizeSociogramListDelegate::create()
{
    ObjectContext *context = packageManager->objectContext();
    if (!context || !controller->editable())
        return nullptr;
    // The step lives until the function returns, so it spans both the creation and the selection.
    // The guard above comes first, so a refused call opens no step.
    const UndoStep step(*controller, QStringLiteral("New Sociogram"));
    QList<std::optional<QString>> names;
    // Names are gathered from the whole context, not just the shown revision; removed sociograms
    // are skipped, which leaves their names free for reuse.
    for (const Sociogram *sociogram : Sociogram::all(*context))
        if (!sociogram->removedFromContext())
            names.append(sociogram->name());
    const QString name = loc(LocalizedString::ORGANIZE_SOCIOGRAM_UNNAMED, NamesInUse(names));
    Sociogram *sociogram = newSociogram(*context, &controller->revision(), name);
    show(sociogram);
    return sociogram;
}

void OrganizeSociogramListDelegate::destroy(ListView<Sociogram> &listView, Sociogram *element)
{
    if (!element || !controller->editable())
        return;
    const std::vector<Sociogram *> rows = listView.rows();
    const auto found = std::find(rows.begin(), rows.end(), element);
    const int row = found == rows.end() ? -1 : int(found - rows.begin());
    const int count = int(rows.size());
    // With three rows, destroying row 0 gives 1 and destroying row 2 gives 1; a single row gives
    // -1, which the range check below turns into an empty selection.
    const int next = row + 1 == count ? row - 1 : row + 1;
    // Moved before the deletion, while the rows are still valid, so the selection no longer points
    // at the sociogram when it goes. The inspector tab stays as it is, since show() is not used.
    m_selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogram,
                       next >= 0 && next < count
                           ? std::optional<SelectedObject>(static_cast<ManagedObject *>(rows[size_t(next)]))
                           : std::nullopt,
                       true);
    UndoStep::run(*controller, QStringLiteral("Delete Sociogram"), [&] { controller->pageQueries().destroy(*element); });
}

SociogramListViewController::SociogramListViewController(QWidget *parent)
    : ReportListViewController<Sociogram>({}, {.reloadForRevision = GenericListViewControllers::WhenEmpty::selectNothing},
                                          parent)
{
}

OrganizeSociogramListDelegate *SociogramListViewController::delegate() const
{
    // Once a list view exists, its own delegate is the one in use; until then the one held in
    // listViewDelegate answers. Null if there is none or it has another type.
    if (listView)
        return dynamic_cast<OrganizeSociogramListDelegate *>(&listView->delegate());
    return dynamic_cast<OrganizeSociogramListDelegate *>(listViewDelegate.get());
}
