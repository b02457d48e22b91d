/*
 * Shows the locations of the controller's revision as a tree and keeps its marked rows in step
 * with the selection objects. The owner sets the public fields first and then calls setup(), which
 * registers for selection changes, makes the outline with this object as its data source and marks
 * the held locations. A click travels from selectionDidChange() to the selection objects; a change
 * there travels back through selectedObjectsToState(). The enabled flag breaks that circle.
 */
#include "StandInLocationOutline.h"

#include "PlanningPaneParts.h"

#include "Kit/Outline/OutlineView.h"

#include "Editor/EditorController.h"
#include "Model/Location.h"
#include "Model/Revision.h"
#include "Selection/SelectionObjects.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace {

class LocationRow final : public OutlineRowObject
{
public:
    explicit LocationRow(Location *location)
        : location(location)
    {
    }
    Location *const location;
};

// The static is made on first use, so a factory can be registered during static initialization of
// another file. Returning a reference lets registerFactory replace it in place.
LocationOutline::Factory &factory()
{
    static LocationOutline::Factory made = [] { return std::make_unique<StandInLocationOutline>(); };
    return made;
}

} // namespace

std::unique_ptr<LocationOutline> LocationOutline::make()
{
    // An empty registered factory gives null, which callers must expect.
    return factory() ? factory()() : nullptr;
}

LocationOutline::Factory LocationOutline::registerFactory(Factory replacement)
{
    // Hands back the previous factory, so that the caller can put it back later.
    return std::exchange(factory(), std::move(replacement));
}

StandInLocationOutline::StandInLocationOutline() = default;

StandInLocationOutline::~StandInLocationOutline()
{
    // The raw pointer may outlive its object; the weak pointer tells whether the object is still
    // there. It is also expired when setup() never ran, and then there is nothing to remove.
    if (selectionObjects && !m_selectionObjectsAlive.expired())
        selectionObjects->remove(*this);
    // The QPointer is null if a parent widget has already deleted the outline, so it is not
    // deleted twice.
    delete m_outline.data();
}

void StandInLocationOutline::setup()
{
    // A second call would register this object again and make another outline.
    if (m_outline)
        return;
    if (selectionObjects) {
        m_selectionObjectsAlive = selectionObjects->lifetime();
        selectionObjects->add(*this);
    }
    m_outline = new OutlineView(*this);
    m_outline->setObjectName(QStringLiteral("locationOutline"));
    if (!accentIsStrong)
        m_outline->selectionPainter.accent = QColor(0, 99, 225).lighter(160);
    m_outline->reloadData();
    selectedObjectsToState();
}

void StandInLocationOutline::selectionObjectsDidChange(SelectionObjectsCategory, SelectionObjectsKind kind,
                                                       const SelectedObjects &, bool)
{
    if (kind == SelectionObjectsKind::location)
        selectedObjectsToState();
}

QWidget *StandInLocationOutline::view()
{
    return m_outline;
}

OutlineView *StandInLocationOutline::outline()
{
    return m_outline;
}

Location *StandInLocationOutline::locationOf(OutlineRowObject *row)
{
    // Casting a null pointer gives null, so a missing row is handled like a foreign one.
    auto *shown = dynamic_cast<LocationRow *>(row);
    return shown ? shown->location : nullptr;
}

OutlineRow StandInLocationOutline::rowFor(Location *location)
{
    // A location keeps its row object from one call to the next, so a reload meets the same rows
    // again.
    OutlineRow &row = m_rows[location];
    if (!row)
        row = std::make_shared<LocationRow>(location);
    return row;
}

std::vector<Location *> StandInLocationOutline::ordered(std::vector<Location *> locations) const
{
    if (withShowLink && controller) {
        // Stable, so that the order by name survives within both parts: A, B, C, D with B and D
        // linked becomes B, D, A, C.
        std::stable_partition(locations.begin(), locations.end(),
                              [this](Location *location) { return controller->linked(*location); });
    }
    return locations;
}

std::vector<OutlineRow> StandInLocationOutline::childrenOf(OutlineRowObject *parent)
{
    std::vector<Location *> locations;
    // No parent means the top level. A removed revision or location yields no rows, as its
    // children must not be read any more.
    if (!parent) {
        if (controller && !controller->revision().removedFromContext())
            locations = Location::rootChildren(controller->revision());
    } else if (Location *location = locationOf(parent); location && !location->removedFromContext()) {
        locations = location->locationsAsArray();
    }
    std::vector<OutlineRow> rows;
    for (Location *location : ordered(locations))
        rows.push_back(rowFor(location));
    return rows;
}

bool StandInLocationOutline::isExpandable(OutlineRowObject &row)
{
    Location *location = locationOf(&row);
    // Applies the same removal test as childrenOf(), so a removed location offers nothing to
    // expand.
    return location && !location->removedFromContext() && location->childrenCount() > 0;
}

QVariant StandInLocationOutline::itemOf(OutlineRowObject &row)
{
    return QVariant::fromValue(static_cast<void *>(locationOf(&row)));
}

qreal StandInLocationOutline::heightOf(OutlineRowObject &)
{
    return height;
}

void StandInLocationOutline::paint(QPainter &painter, const QRectF &rect, OutlineRowObject &row,
                                   const OutlineRowState &state)
{
    Location *location = locationOf(&row);
    // A row can still be on show after its location was removed; it is then left blank.
    if (!location || location->removedFromContext())
        return;
    QRectF text = rect.adjusted(4, 0, -4, 0);
    if (withShowLink && controller && controller->linked(*location)) {
        const QImage mark = PlanningPaneParts::linkIcon();
        // The mark sits at the right edge, centred in height, and the text stops 4 before it. In a
        // row from 0 to 200 the text area is 4 to 196; a mark 18 wide takes 178 to 196 and the
        // text ends at 174.
        const QRectF markRect(text.right() - mark.width(), rect.center().y() - mark.height() / 2.0, mark.width(),
                              mark.height());
        painter.drawImage(markRect, mark);
        text.setRight(markRect.left() - 4);
    }
    const QPalette palette = m_outline ? m_outline->palette() : QPalette();
    painter.setPen(state.selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(location->shortName(), Qt::ElideRight, int(text.width())));
}

void StandInLocationOutline::selectionDidChange()
{
    // Disabled while selectedObjectsToState() marks rows, so that marking is not reported as a new
    // selection.
    if (!enabled || !selectionObjects || !m_outline)
        return;
    SelectedObjects selected;
    for (OutlineRowObject *row : m_outline->selectedRowObjects()) {
        if (Location *location = locationOf(row))
            selected.push_back(static_cast<ManagedObject *>(location));
    }
    selectionObjects->select(SelectionObjectsCategory::select, SelectionObjectsKind::location, selected, true);
}

void StandInLocationOutline::selectedObjectsToState()
{
    if (!m_outline || !selectionObjects)
        return;
    const SelectedObjects &selected = selectionObjects->selected(SelectionObjectsKind::location);
    std::vector<int> rows;
    for (int index = 0; index < m_outline->numberOfRows(); ++index) {
        Location *location = locationOf(m_outline->itemAtRow(index));
        const bool held = std::any_of(selected.begin(), selected.end(), [location](const SelectedObject &object) {
            const auto *held = std::get_if<ManagedObject *>(&object);
            return held && *held == location;
        });
        // Rows without a location are left out by the first test, even if the selection held a
        // null object.
        if (location && held)
            rows.push_back(index);
    }
    // The former value is put back instead of true, so a tree its owner had disabled stays
    // disabled.
    const bool wasEnabled = enabled;
    enabled = false;
    m_outline->selectRowIndexes(rows, false);
    enabled = wasEnabled;
}

void StandInLocationOutline::createLocation()
{
    if (!controller || !controller->editable())
        return;
    Location *made = controller->createLocationAtCaret();
    if (!made)
        return;
    // The reload comes before the selection, because the new location needs a row before it can be
    // marked.
    if (m_outline)
        m_outline->reloadData();
    if (selectionObjects)
        selectionObjects->select(SelectionObjectsCategory::select, SelectionObjectsKind::location,
                                 std::optional<SelectedObject>(static_cast<ManagedObject *>(made)), true);
    selectedObjectsToState();
    // Called last, when the row and the selection are in place.
    afterCreate(made);
}
