/*
 * Shows a revision's locations as a searchable tree and carries out creating, deleting, inserting
 * into the script and jumping to scenes from it. setup() builds the widgets and attaches; after
 * that, showing and hiding the view attaches and detaches the listeners. The outline pulls its
 * rows through childrenOf(), which filters by the search field's text, sorts, and hands out cached
 * row objects from m_rows. The chosen locations live in selectionObjects: selectionDidChange()
 * writes the tree's choice there, and selectedObjectsToState() brings it back to the tree. The
 * enabled flag is switched off around changes the code makes itself, so that these are not
 * reported as the user's choice.
 */
#include "LocationOutlineViewController.h"

#include "LocationPictures.h"

#include "EditorView/EditorView.h"
#include "EditorView/EditorViewValve.h"
#include "Kit/Alerts/Alerts.h"
#include "Kit/Outline/OutlineModel.h"
#include "Kit/Outline/OutlineView.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/Window/SVWindow.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/EditorTyping.h"
#include "Model/ContextFactories.h"
#include "Model/IntExt.h"
#include "Model/Location.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "Package/PackageManager.h"
#include "Templates/Template.h"
#include "ObjectStore/ObjectContext.h"
#include "Selection/SelectionObjects.h"
#include "Services/Localization.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QCursor>
#include <QEvent>
#include <QLineEdit>
#include <QFrame>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Ties an outline row to its location. The pointer is not owned and the location may be deleted
// while the row still exists, so users of the row test removedFromContext() before reading from
// it.
class LocationOutlineRow final : public OutlineRowObject
{
public:
    explicit LocationOutlineRow(Location *location)
        : location(location)
    {
    }
    Location *const location;
};

// Builds a key that compares by group first and then by code point. A leading "Bar" gives 65, 66,
// 97, 114, while the same name without the lead starts with 66 and so follows all leading ones.
// Case counts: "Zoo" (90) sorts before "attic" (97).
std::vector<uint> locationSortKey(const Location &location, bool leads)
{
    // A null name sorts as an underscore (95), after capital letters and before small ones. A name
    // that is empty but not null adds nothing to the key and so comes first in its group.
    const QString name = location.name().isNull() ? QStringLiteral("_") : location.name();
    std::vector<uint> key{uint(leads ? 'A' : 'B')};
    const QList<uint> scalars = name.toUcs4();
    key.insert(key.end(), scalars.begin(), scalars.end());
    return key;
}

// Deletes the location's subtree, children first, so that no child is left pointing at a deleted parent.
void deleteLocationSubtree(Location &location)
{
    for (Location *child : location.locationsAsArray())
        deleteLocationSubtree(*child);
    // A location without a context is left alone here, though its children have been visited by
    // then.
    if (ObjectContext *context = location.context())
        context->deleteObject(&location);
}

} // namespace

std::unique_ptr<LocationOutline> LocationOutline::make()
{
    return std::make_unique<LocationOutlineViewController>();
}

LocationOutlineViewController::LocationOutlineViewController() = default;

// Detaching comes first because it reads the open rows from the outline, which goes down with the
// view. A hide event raised while the view is destroyed then finds nothing left to detach.
LocationOutlineViewController::~LocationOutlineViewController()
{
    detach();
    delete m_view.data();
}

// Keeps a location when it matches or when something below it does, so the path down to a match
// stays visible: a search that matches just "Kitchen" also keeps its parent "House". A blank
// search keeps everything.
bool LocationOutlineViewController::contains(const Location &location, const QString &search)
{
    if (search.trimmed().isEmpty() || location.matches(search))
        return true;
    const std::vector<Location *> children = location.locationsAsArray();
    return std::any_of(children.begin(), children.end(),
                       [&search](const Location *child) { return child && contains(*child, search); });
}

// Judges each location afresh through contains(), without the verdicts that a search pass
// remembers in m_keptInPass.
std::vector<Location *> LocationOutlineViewController::filtered(std::vector<Location *> locations,
                                                                const QString &search,
                                                                const std::function<bool(const Location &)> &linkedFirst)
{
    return sortedKept(std::move(locations), [&search](const Location &location) { return contains(location, search); },
                      linkedFirst);
}

// Filters and then orders one level of the tree. An empty linkedFirst is allowed and means that no
// location leads.
std::vector<Location *> LocationOutlineViewController::sortedKept(std::vector<Location *> locations,
                                                                  const std::function<bool(const Location &)> &keep,
                                                                  const std::function<bool(const Location &)> &linkedFirst)
{
    // The null and removed tests stand before keep, which is handed a reference and may read the
    // location.
    std::erase_if(locations, [&keep](const Location *location) {
        return !location || location->removedFromContext() || !keep(*location);
    });
    // Keys are built once per location up front; building them inside the comparison would repeat
    // the name conversion and the linkedFirst call for every pair compared.
    std::vector<std::pair<std::vector<uint>, Location *>> keyed;
    keyed.reserve(locations.size());
    for (Location *location : locations)
        keyed.emplace_back(locationSortKey(*location, linkedFirst && linkedFirst(*location)), location);
    // The sort is stable, so locations with equal names in the same group keep the order they
    // arrived in.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Location *> sorted;
    sorted.reserve(keyed.size());
    for (auto &[key, location] : keyed)
        sorted.push_back(location);
    return sorted;
}

// Tests the location's own name, not its descendants: all words must occur in it, in any order and
// case. "barn old" finds "Old Barn", but "barn new" does not.
bool LocationOutlineViewController::nameHoldsWords(const Location &location, const QString &search)
{
    const QString name = location.name();
    if (name.isEmpty())
        return false;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = search.split(blanks, Qt::SkipEmptyParts);
    // A blank search has no words, and all_of over nothing would be true; the emptiness test makes
    // it false, so that a blank search names no location.
    return !words.isEmpty() && std::all_of(words.begin(), words.end(), [&name](const QString &word) {
        return name.contains(word, Qt::CaseInsensitive);
    });
}

// Needs controller and selectionObjects in place and ends the program without them. The display
// options, such as withSearch, allowsMultiple and allowsCreate, are read while the widgets are
// built, so they have to be set before this call. A second call does nothing.
void LocationOutlineViewController::setup()
{
    if (m_outline)
        return;
    if (!controller || !selectionObjects)
        qFatal("Fatal error: the location tree needs its editor controller and selection objects");
    // Made without a parent, so the destructor deletes it. The event filter is what ties attach()
    // and detach() to the view being shown and hidden.
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("locationOutlineController"));
    m_view->installEventFilter(this);
    auto *layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Adds the line at the end of the layout as it stands, so the place of each call decides
    // whether the line lies above or below the other widgets.
    const auto line = [this, layout](const QString &name, bool visible) {
        auto *made = new QFrame(m_view);
        made->setObjectName(name);
        made->setFrameShape(QFrame::HLine);
        made->setFrameShadow(QFrame::Plain);
        made->setForegroundRole(QPalette::Mid);
        made->setFixedHeight(1);
        made->setVisible(visible);
        layout->addWidget(made);
    };
    line(QStringLiteral("locationLineTop"), withLineOnTop);
    m_search = new QLineEdit(m_view);
    m_search->setObjectName(QStringLiteral("locationSearch"));
    m_search->setPlaceholderText(tr("Search"));
    m_search->setClearButtonEnabled(true);
    m_search->setVisible(withSearch);
    auto *searchBox = new QWidget(m_view);
    auto *searchLayout = new QHBoxLayout(searchBox);
    searchLayout->setContentsMargins(6, 6, 6, 6);
    searchLayout->addWidget(m_search);
    // The box is hidden along with the field, or its margins would leave an empty strip above the
    // tree.
    searchBox->setVisible(withSearch);
    layout->addWidget(searchBox);
    // Both typing and clearing the field from code arrive here; create() relies on the latter to
    // bring the whole tree back.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) { search(text); });

    m_outline = new OutlineView(*this, m_view);
    m_outline->setObjectName(QStringLiteral("locationOutline"));
    m_outline->setSelectionMode(allowsMultiple ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::SingleSelection);
    // A source list: the tree stands on the window's own background, light or dark, as the lists of the
    // other story-bible pages do.
    m_outline->viewport()->setBackgroundRole(QPalette::Window);
    if (!accentIsStrong)
        m_outline->selectionPainter.accent = QColor(0, 99, 225).lighter(160);
    // The stretch factor gives the spare height to the tree, while the search box and the buttons
    // keep their own.
    layout->addWidget(m_outline, 1);

    auto *actions = new QWidget(m_view);
    actions->setObjectName(QStringLiteral("locationActions"));
    auto *actionLayout = new QHBoxLayout(actions);
    actionLayout->setContentsMargins(6, 2, 6, 2);
    actionLayout->setSpacing(2);
    const auto button = [actions, actionLayout](const QString &name, const QString &text, const QString &tip) {
        auto *made = new QToolButton(actions);
        made->setObjectName(name);
        made->setText(text);
        made->setToolTip(tip);
        made->setAutoRaise(true);
        actionLayout->addWidget(made);
        return made;
    };
    m_create = button(QStringLiteral("createLocation"), QStringLiteral("+"), tr("New Location"));
    m_delete = button(QStringLiteral("deleteLocation"), QStringLiteral("\u2212"), tr("Delete Location"));
    m_gear = button(QStringLiteral("locationGear"), QStringLiteral("\u2699"), tr("Actions"));
    actionLayout->addStretch(1);
    m_create->setVisible(allowsCreate);
    m_delete->setVisible(allowsCreate);
    connect(m_create, &QToolButton::clicked, this, [this] { createLocation(); });
    connect(m_delete, &QToolButton::clicked, this, [this] { deleteLocation(); });
    // Works from the shared selection, so the menu can be about a location that the search
    // currently hides. With nothing selected, gearMenu() gets null and offers just what needs no
    // location.
    connect(m_gear, &QToolButton::clicked, this, [this] {
        const SelectedObjects &selected = selectionObjects->selected(SelectionObjectsKind::location);
        Location *first = nullptr;
        if (!selected.empty())
            if (const auto *object = std::get_if<ManagedObject *>(&selected.front()))
                first = dynamic_cast<Location *>(*object);
        if (QMenu *menu = gearMenu(first)) {
            // popup() returns at once, so the menu has to delete itself when it closes.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(m_gear->mapToGlobal(QPoint(0, m_gear->height())));
        }
    });
    layout->addWidget(actions);
    line(QStringLiteral("locationLineBottom"), withLineOnBottom);

    // The first load must not report an empty tree selection, which would overwrite what
    // selectionObjects already holds. Reporting is switched on before attach(), which takes over
    // the shared selection.
    enabled = false;
    m_outline->reloadData();
    enabled = true;
    attach();
}

// Registers for changes, reopens the rows saved in the pane description, and then shows the shared
// selection. Calling it again while attached does nothing, which matters because setup() attaches
// directly and the view's show event asks again.
void LocationOutlineViewController::attach()
{
    if (m_attached || !controller || !selectionObjects)
        return;
    m_attached = true;
    // The lifetime tokens let detach() find out whether these objects still exist; the plain
    // pointers would not turn null by themselves.
    m_selectionObjectsAlive = selectionObjects->lifetime();
    m_controllerAlive = controller->lifetime();
    selectionObjects->add(*this);
    controller->delegates().add(*this, false);
    if (paneDescription) {
        std::vector<Location *> expanded;
        // The ids are looked up among the current revision's locations. An id that matches none is
        // dropped, so a location deleted since the state was saved does no more than stay out of
        // the list.
        const QVariantList ids = paneDescription->dynamicValues.value(serialisationKey()).toList();
        const std::vector<Location *> all = Location::find(controller->revision());
        for (const QVariant &id : ids) {
            auto found = std::find_if(all.begin(), all.end(), [&id](const Location *location) {
                return location->objectId() == id.toLongLong();
            });
            if (found != all.end())
                expanded.push_back(*found);
        }
        restoreListState(expanded);
    }
    selectedObjectsToState();
    // The first row may be chosen here on the user's behalf; the tree's answer to that is not to
    // be written back as a new choice.
    const bool wasEnabled = enabled;
    enabled = false;
    ensureOneSelected();
    enabled = wasEnabled;
}

// Undoes attach() and saves the open rows, so that the next attach() can open them again. Does
// nothing when not attached.
void LocationOutlineViewController::detach()
{
    if (!m_attached)
        return;
    m_attached = false;
    // Saved by object id rather than by pointer, since the locations may be gone when the list is
    // read again. The list comes from the rows shown at this moment, so it reflects the search in
    // force.
    if (paneDescription && m_outline) {
        QVariantList ids;
        for (Location *location : listSerialisation())
            ids.push_back(location->objectId());
        paneDescription->dynamicValues.insert(serialisationKey(), ids);
    }
    // A non-null pointer is not enough here: the object may have been destroyed in the meantime,
    // which the expired token tells.
    if (selectionObjects && !m_selectionObjectsAlive.expired())
        selectionObjects->remove(*this);
    if (controller && !m_controllerAlive.expired())
        controller->delegates().remove(*this);
}

// Watches without consuming: the event goes on to the view as usual. A hidden tree is off the
// listener lists and so does no work on model changes.
bool LocationOutlineViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Show)
        attach();
    else if (watched == m_view && event->type() == QEvent::Hide)
        detach();
    return QObject::eventFilter(watched, event);
}

// Gives null for a null row and for a row of another type; the callers count on that instead of
// testing the row first.
Location *LocationOutlineViewController::locationOf(OutlineRowObject *row)
{
    auto *shown = dynamic_cast<LocationOutlineRow *>(row);
    return shown ? shown->location : nullptr;
}

// Hands out the same row object for a location for as long as m_rows keeps it. The model looks
// rows up by their address, so a new object on each reload would leave revealRow() unable to find
// the location's index.
OutlineRow LocationOutlineViewController::rowFor(Location *location)
{
    OutlineRow &row = m_rows[location];
    if (!row)
        row = std::make_shared<LocationOutlineRow>(location);
    return row;
}

// True puts the location into the leading group of locationSortKey().
bool LocationOutlineViewController::linkedFirst(const Location &location) const
{
    // Only books link a section to its locations; a screenplay's heading names its location anyway.
    return withShowLink && controller && controller->pageQueries().bookBased() && !controller->storyBible().canAdd(location);
}

// A null parent asks for the top level. The search text is read from the field at the time of the
// call, so new text takes effect when the outline next asks for rows. A removed revision or
// location gives no rows.
std::vector<OutlineRow> LocationOutlineViewController::childrenOf(OutlineRowObject *parent)
{
    std::vector<Location *> locations;
    if (!parent) {
        if (controller && !controller->revision().removedFromContext())
            locations = Location::rootChildren(controller->revision());
    } else if (Location *location = locationOf(parent); location && !location->removedFromContext()) {
        locations = location->locationsAsArray();
    }
    const QString text = m_search ? m_search->text() : QString();
    std::vector<OutlineRow> rows;
    const auto keep = [this, &text](const Location &location) { return keptBySearch(location, text); };
    for (Location *location : sortedKept(locations, keep, [this](const Location &l) { return linkedFirst(l); }))
        rows.push_back(rowFor(location));
    return rows;
}

// Gives the same verdict as contains(). Outside a search pass nothing is remembered, because the
// model may change between two calls.
bool LocationOutlineViewController::keptBySearch(const Location &location, const QString &search)
{
    if (!m_searchPass)
        return contains(location, search);
    // As contains(), each location judged once in the pass: a level's filter would otherwise walk every
    // subtree below it again for each level above.
    if (const auto known = m_keptInPass.find(&location); known != m_keptInPass.end())
        return known->second;
    bool kept = search.trimmed().isEmpty() || location.matches(search);
    // Does not stop at the first kept child, as contains() does. The whole subtree gets its
    // verdicts in this one walk, and the levels loaded later in the pass find theirs in the map.
    for (const Location *child : location.locationsAsArray())
        if (child && keptBySearch(*child, search))
            kept = true;
    // Entered after the children, so a location's verdict is recorded when it is final.
    m_keptInPass.emplace(&location, kept);
    return kept;
}

// Counts the children that pass the search, not those the location has. A location kept for its
// own name, with no matching child, therefore cannot be opened.
bool LocationOutlineViewController::isExpandable(OutlineRowObject &row)
{
    Location *location = locationOf(&row);
    if (!location || location->removedFromContext())
        return false;
    return !childrenOf(&row).empty();
}

QVariant LocationOutlineViewController::itemOf(OutlineRowObject &row)
{
    // The address is that of the Location itself, so a reader has to cast it back to Location and
    // not to a base class.
    return QVariant::fromValue(static_cast<void *>(locationOf(&row)));
}

qreal LocationOutlineViewController::heightOf(OutlineRowObject &)
{
    return height;
}

// Fills the row from both ends: the sign on the left, the link arrow on the right, and the name
// shortened to what remains. A row whose location was deleted but which has not been reloaded yet
// is left blank.
void LocationOutlineViewController::paint(QPainter &painter, const QRectF &rect, OutlineRowObject &row,
                                          const OutlineRowState &state)
{
    Location *location = locationOf(&row);
    if (!location || location->removedFromContext())
        return;
    const QPalette palette = m_outline ? m_outline->palette() : QPalette();
    QRectF text = rect.adjusted(4, 0, -4, 0);
    // The kind's sign, in the row's ink so that it reads on the selection too.
    const qreal side = std::min<qreal>(16, rect.height() - 4);
    // The square is centred in height. In a row at the origin, 100 wide and 18 high, the side is
    // 14, the sign covers 4 to 18 across and 2 to 16 down, and the name starts at 24.
    const QRectF mark(text.left(), rect.center().y() - side / 2, side, side);
    const QColor ink = state.selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::WindowText);
    // The sign is made in device pixels to stay sharp on dense screens: a side of 14 at a ratio of
    // 1.25 is 17.5, rounded up to 18.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawImage(mark, LocationPictures::sign(location->kind(), int(std::ceil(side * ratio)), ink));
    text.setLeft(mark.right() + 6);
    if (withShowLink && controller && controller->pageQueries().bookBased() && controller->storyBible().linked(*location)) {
        const QString link = QStringLiteral("\u2197");
        const qreal width = painter.fontMetrics().horizontalAdvance(link);
        painter.setPen(ink);
        painter.drawText(QRectF(text.right() - width, rect.top(), width, rect.height()), Qt::AlignCenter, link);
        // The name's right edge moves in by the arrow's width and a gap of 4, so that a long name
        // is cut short before the arrow. With an edge at 96 and an arrow 8 wide it ends at 84.
        text.setRight(text.right() - width - 4);
    }
    painter.setPen(ink);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(location->descriptionForOutline(), Qt::ElideRight,
                                                      int(text.width())));
}

// Carries the tree's choice to the shared selection. Choosing nothing is passed on too, as an
// empty list. Without the enabled test, showing a shared selection in the tree would send it
// straight back.
void LocationOutlineViewController::selectionDidChange()
{
    if (!enabled || !selectionObjects || !m_outline)
        return;
    SelectedObjects selected;
    for (OutlineRowObject *row : m_outline->selectedRowObjects()) {
        if (Location *location = locationOf(row))
            selected.push_back(static_cast<ManagedObject *>(location));
    }
    selectionObjects->select(SelectionObjectsCategory::select, SelectionObjectsKind::location, selected, true);
    updateButtons();
}

void LocationOutlineViewController::selectionObjectsDidChange(SelectionObjectsCategory, SelectionObjectsKind kind,
                                                              const SelectedObjects &, bool)
{
    if (kind == SelectionObjectsKind::location)
        selectedObjectsToState();
}

// Makes the tree show what selectionObjects holds, opening parents where needed. The shared
// selection itself is not altered, even when some of it has no row.
void LocationOutlineViewController::selectedObjectsToState()
{
    if (!m_outline || !selectionObjects)
        return;
    std::vector<Location *> wanted;
    for (const SelectedObject &object : selectionObjects->selected(SelectionObjectsKind::location)) {
        if (const auto *held = std::get_if<ManagedObject *>(&object))
            if (auto *location = dynamic_cast<Location *>(*held); location && !location->removedFromContext())
                wanted.push_back(location);
    }
    // The earlier value is put back rather than true, because callers such as
    // coreDataNotification() and attach() may have switched reporting off themselves.
    const bool wasEnabled = enabled;
    enabled = false;
    std::vector<OutlineRowObject *> rows;
    for (Location *location : wanted) {
        // A location the search hides has no row: the tree then shows none selected rather than a wrong one.
        if (OutlineRowObject *shown = revealRow(location))
            rows.push_back(shown);
        // In a single-selection tree the first location that has a row wins. If the first of two
        // selected locations is hidden by the search, the second is shown.
        if (!allowsMultiple && !rows.empty())
            break;
    }
    selectRows(rows);
    enabled = wasEnabled;
    updateButtons();
}

void LocationOutlineViewController::selectRows(const std::vector<OutlineRowObject *> &rows)
{
    // By model index: the rows' numbers would cost two walks over every shown row of a large tree.
    OutlineModel &model = m_outline->outlineModel();
    QItemSelection selection;
    QModelIndex first;
    for (OutlineRowObject *row : rows) {
        const QModelIndex index = model.indexOf(row);
        if (!index.isValid())
            continue;
        selection.select(index, index);
        if (!first.isValid())
            first = index;
    }
    // Replaces the earlier selection; an empty one clears it.
    m_outline->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate moves the keyboard's current row and leaves the selection just made as it is.
    if (first.isValid())
        m_outline->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
}

void LocationOutlineViewController::updateButtons()
{
    if (!m_delete || !selectionObjects)
        return;
    // Asked of the revision, not of the edit gate: showing the buttons is no attempt to edit, which the
    // gate would answer with the notice that the revision is locked.
    const bool editable = controller && controller->revisions().isLastRevision();
    m_delete->setEnabled(editable && !selectionObjects->selected(SelectionObjectsKind::location).empty());
    m_create->setEnabled(editable);
}

// Returns the location's row after opening all its ancestors, or null if the search hides it or
// one of them. It and ensureSelectedIsExpanded() call each other up to the root: for House >
// Kitchen > Pantry, House is loaded and opened, then Kitchen, and then Pantry's row can be found.
// The location itself is not opened.
OutlineRowObject *LocationOutlineViewController::revealRow(Location *location)
{
    if (!location || !m_outline || location->removedFromContext())
        return nullptr;
    OutlineModel &model = m_outline->outlineModel();
    if (Location *parent = location->parent()) {
        ensureSelectedIsExpanded(parent);
        auto found = m_rows.find(parent);
        // Being in m_rows is not enough, since the map keeps rows that the search has since
        // filtered out. A valid index shows that the row is in the tree now.
        if (found == m_rows.end() || !model.indexOf(found->second.get()).isValid())
            return nullptr;
        // The outline loads a level when it is laid out; the location's row is wanted now.
        model.rowCount(model.indexOf(found->second.get()));
    } else {
        model.rowCount();
    }
    auto found = m_rows.find(location);
    return found != m_rows.end() && model.indexOf(found->second.get()).isValid() ? found->second.get() : nullptr;
}

// Opens the location as well as its ancestors, and does nothing when it has no row.
void LocationOutlineViewController::ensureSelectedIsExpanded(Location *location)
{
    if (OutlineRowObject *row = revealRow(location))
        m_outline->expandItem(row);
}

// Marks one location in the tree. Null, or a location without a row, clears the tree's selection.
void LocationOutlineViewController::select(Location *location)
{
    if (!m_outline)
        return;
    OutlineRowObject *shown = revealRow(location);
    selectRows(shown ? std::vector<OutlineRowObject *>{shown} : std::vector<OutlineRowObject *>{});
}

// Chooses the first row when the shared selection is empty. A selected location that the search
// hides still counts as selected, so searching does not replace the user's choice. An empty tree
// leaves the selection empty.
void LocationOutlineViewController::ensureOneSelected()
{
    if (!selectionObjects || !m_outline || !selectionObjects->selected(SelectionObjectsKind::location).empty())
        return;
    if (m_outline->numberOfRows() == 0)
        return;
    if (Location *first = locationOf(m_outline->itemAtRow(0)))
        selectionObjects->select(SelectionObjectsCategory::select, SelectionObjectsKind::location,
                                 std::optional<SelectedObject>(static_cast<ManagedObject *>(first)), true);
}

// Reloads the filtered tree, opens the way to locations whose names fit, and shows the selection
// again. The rows are filtered by the field's own text; the argument steers just the opening, so
// the two should agree.
void LocationOutlineViewController::search(const QString &text)
{
    if (!m_outline || !controller)
        return;
    const bool wasEnabled = enabled;
    enabled = false;
    // The pass's judgements hold while nothing else runs: the model cannot change in between.
    m_searchPass = true;
    // Verdicts belong to one text and one state of the model, so the map is emptied both before
    // and after the pass.
    m_keptInPass.clear();
    m_outline->reloadData();
    for (Location *location : Location::rootChildren(controller->revision()))
        expandMatching(*location, text);
    m_searchPass = false;
    m_keptInPass.clear();
    enabled = wasEnabled;
    selectedObjectsToState();
}

// Counted after trimming: "ab " has two characters and opens nothing, while "bar" does. The walk
// continues below locations that do not match, because a match may lie deeper.
void LocationOutlineViewController::expandMatching(Location &location, const QString &text)
{
    // Short texts match too much of every name for the opened tree to help.
    if (text.trimmed().size() <= 2)
        return;
    if (nameHoldsWords(location, text))
        ensureSelectedIsExpanded(&location);
    for (Location *child : location.locationsAsArray())
        expandMatching(*child, text);
}

// Returns the selected locations from top to bottom as shown. The row numbers are sorted because
// they may come in another order; createLocation() takes the front one as its reference.
std::vector<Location *> LocationOutlineViewController::elements()
{
    std::vector<Location *> locations;
    if (!m_outline)
        return locations;
    std::vector<int> rows = m_outline->selectedRowIndexes();
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        if (Location *location = locationOf(m_outline->itemAtRow(row)))
            locations.push_back(location);
    return locations;
}

// Lists the open rows from top to bottom, so a parent comes before its children. A branch inside a
// closed parent has no shown row and is left out.
std::vector<Location *> LocationOutlineViewController::listSerialisation()
{
    std::vector<Location *> locations;
    if (!m_outline)
        return locations;
    for (int row = 0; row < m_outline->numberOfRows(); ++row) {
        OutlineRowObject *item = m_outline->itemAtRow(row);
        if (Location *location = locationOf(item); location && m_outline->isItemExpanded(item))
            locations.push_back(location);
    }
    return locations;
}

// Opens rows and closes none. The order of the list does not matter, as each location's ancestors
// are opened with it.
void LocationOutlineViewController::restoreListState(const std::vector<Location *> &expanded)
{
    for (Location *location : expanded)
        if (location && !location->removedFromContext())
            ensureSelectedIsExpanded(location);
}

void LocationOutlineViewController::reload()
{
    if (!m_outline)
        return;
    const bool wasEnabled = enabled;
    enabled = false;
    m_outline->reloadData();
    enabled = wasEnabled;
    // A reload may drop the tree's selection, so it is set again from the shared one, which was
    // shielded while reporting was off.
    selectedObjectsToState();
}

// Decides whether a change calls for a reload. A changed location or heading does; a changed text
// does when it belongs to a heading other than the one at the caret. Typing in a heading therefore
// does not reload the tree for each changed text.
bool LocationOutlineViewController::relevant(const CoreDataNotificationObject &info) const
{
    if (info.containsAny<Location, IntExt>())
        return true;
    // Without a controller this is null and matches no heading, so a text change in any heading
    // counts.
    BaseItem *atCaret = controller ? controller->selecting().startItem() : nullptr;
    return std::any_of(info.updated().begin(), info.updated().end(), [atCaret](ManagedObject *object) {
        const auto *text = dynamic_cast<Text *>(object);
        if (!text || text->removedFromContext())
            return false;
        const auto *heading = dynamic_cast<IntExt *>(text->parent());
        return heading && heading != atCaret;
    });
}

// Reloads for relevant changes alone, but checks the selection and the buttons on each
// notification.
void LocationOutlineViewController::coreDataNotification(const CoreDataNotificationObject &info)
{
    if (!m_outline)
        return;
    const bool wasEnabled = enabled;
    enabled = false;
    if (relevant(info)) {
        m_outline->reloadData();
        selectedObjectsToState();
    }
    ensureOneSelected();
    enabled = wasEnabled;
    updateButtons();
}

void LocationOutlineViewController::revisionChanged()
{
    // The cached rows point to locations of the earlier revision. They are dropped before the
    // reload, which then makes new ones.
    m_rows.clear();
    reload();
}

// With nothing selected the location goes to the top level, and in a book beside the topmost
// selected one. In a screenplay a menu asks whether it becomes a child or a sibling.
void LocationOutlineViewController::createLocation()
{
    if (!controller || !controller->editable())
        return;
    const std::vector<Location *> chosen = elements();
    Location *selected = chosen.empty() ? nullptr : chosen.front();
    if (!selected) {
        create(Placement::topLevel, nullptr);
        return;
    }
    // A book's locations are not cut from headings, so their nesting matters less than in a screenplay.
    if (controller->pageQueries().bookBased()) {
        create(Placement::sibling, selected);
        return;
    }
    QMenu *menu = createMenu(selected);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu opens under the button if it is visible, otherwise under the view, and at the mouse
    // pointer if there is no view either.
    QWidget *anchor = m_create && m_create->isVisible() ? static_cast<QWidget *>(m_create.data()) : m_view.data();
    menu->popup(anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos());
}

// The caller has to see to the menu's deletion; otherwise it lives as long as the view. A null
// location gives an empty menu, not null. The entries hold the bare pointer, and create() checks
// again when one is chosen whether the location still exists.
QMenu *LocationOutlineViewController::createMenu(Location *selected)
{
    auto *menu = new QMenu(m_view);
    menu->setObjectName(QStringLiteral("locationCreateMenu"));
    if (!selected)
        return menu;
    const QString name = selected->fullName();
    menu->addAction(loc(LocalizedString::ADD_LOCATION_AS_CHILD).replace(u'%', name), this,
                    [this, selected] { create(Placement::child, selected); });
    menu->addAction(loc(LocalizedString::ADD_LOCATION_AFTER).replace(u'%', name), this,
                    [this, selected] { create(Placement::sibling, selected); });
    return menu;
}

// Makes the location at once but selects it later, in a post action, so the returned location is
// not yet selected. Returns null when editing is refused, when the reference location is missing
// or removed, or when there is no context.
Location *LocationOutlineViewController::create(Placement placement, Location *selected)
{
    if (!controller || !controller->editable())
        return nullptr;
    if (placement != Placement::topLevel && (!selected || selected->removedFromContext()))
        return nullptr;
    // A sibling of a top-level location gets a null parent and so lands on the top level as well.
    Location *parent = placement == Placement::child ? selected
                       : placement == Placement::sibling ? selected->parent()
                                                         : nullptr;
    Revision &revision = controller->revision();
    ObjectContext *context = revision.context();
    if (!context)
        return nullptr;
    Location *made = nullptr;
    controller->structuralEdit(QStringLiteral("New Location"), [&] {
        made = newLocation(*context, &revision, loc(LocalizedString::UNTITLED_LOCATION).toUpper(), true, parent);
        made->setDetails(QStringLiteral(""));
    });
    // Still null if the edit did not run its function.
    if (!made)
        return nullptr;
    // A new location has no name of its own yet; a search would hide it.
    if (m_search && !m_search->text().isEmpty()) {
        const bool wasEnabled = enabled;
        enabled = false;
        // Clearing the field runs search() through the signal and reloads the full tree, so
        // enabled has to be off before this line.
        m_search->clear();
        enabled = wasEnabled;
    }
    // Selected once the change has reached the tree, so that its row is there to be marked.
    QPointer<LocationOutlineViewController> alive(this);
    controller->addPostAction(QStringLiteral("LOVC"), [alive, made, parent, placement] {
        // Both may be gone by the time the action runs: the controller object may have been
        // destroyed, or the new location removed again.
        if (!alive || made->removedFromContext())
            return;
        if (placement == Placement::child && parent && !parent->removedFromContext())
            alive->ensureSelectedIsExpanded(parent);
        alive->selectCreated(made);
    });
    return made;
}

// Writes the location's name into the script as a heading. If the template has no item for
// "IntExt", it returns before touching the text.
void LocationOutlineViewController::insertIntoScript(Location &location)
{
    if (!controller || !controller->editable() || location.removedFromContext())
        return;
    const std::shared_ptr<Template> shape = controller->packageManager().documentTemplate();
    const std::shared_ptr<TemplateItem> heading = shape ? shape->findItemByNameOrExtends(QStringLiteral("IntExt")) : nullptr;
    if (!heading)
        return;
    // An empty heading takes the name as it is; an empty paragraph becomes a heading; anywhere else a new
    // heading is made at the caret.
    if (!controller->typing().atEmptyIntExt()) {
        if (controller->typing().atEmptyElement())
            controller->insertion().transform(*heading);
        else
            controller->insertion().transformOrInsert(*heading);
    }
    controller->typing().insert(location.fullName());
    // The focus goes to the editor so that the next keystrokes land in the script instead of the
    // tree.
    if (writer && writer->activeView && writer->activeView->window())
        writer->activeView->setFocus(Qt::OtherFocusReason);
}

void LocationOutlineViewController::jumpTo(Scene &scene)
{
    if (!controller || scene.removedFromContext())
        return;
    // The caret moves first, because the scrolling at the end follows the caret. The move also
    // happens when no editor view is active.
    controller->selecting().selectFirstEditable(scene, true);
    if (writer && writer->activeView) {
        EditorView &view = *writer->activeView;
        if (auto *window = dynamic_cast<SVWindow *>(view.window()))
            window->setDefaultFirstResponder(&view);
        if (view.window())
            view.setFocus(Qt::OtherFocusReason);
        view.centerCaretIfNotVisible();
    }
}

// The shared selection is set first, since selectedObjectsToState() reads the new location from
// there. afterCreate() comes last, when the tree has been brought up to date.
void LocationOutlineViewController::selectCreated(Location *made)
{
    if (selectionObjects)
        selectionObjects->select(SelectionObjectsCategory::select, SelectionObjectsKind::location,
                                 std::optional<SelectedObject>(static_cast<ManagedObject *>(made)), true);
    selectedObjectsToState();
    afterCreate(made);
}

void LocationOutlineViewController::deleteLocation()
{
    if (!controller || !controller->editable())
        return;
    const std::vector<Location *> chosen = elements();
    if (chosen.empty())
        return;
    // A location that names a scene, itself or through a sub-location, would leave that heading naming
    // nothing; anything else goes, in one undo step that brings it back.
    for (Location *location : chosen) {
        // One location in use stops the whole deletion. This loop finishes before anything is
        // deleted, so a refusal leaves the other chosen locations untouched as well.
        if (location->ocurrences() > 0) {
            Alerts::showNotice(m_view ? m_view->window() : nullptr, loc(LocalizedString::DELETE_LOCATION_TEXT),
                               loc(LocalizedString::DELETE_LOCATION_INFO_TEXT).replace(QStringLiteral("%@"), location->fullName()),
                               loc(LocalizedString::DELETE_LOCATION_OK_TEXT), std::nullopt);
            return;
        }
    }
    const bool wasEnabled = enabled;
    enabled = false;
    controller->structuralEdit(chosen.size() == 1 ? QStringLiteral("Delete Location") : QStringLiteral("Delete Locations"),
                              [&chosen] {
        // When a parent and its child are both chosen, the parent comes first in elements() and
        // takes the child with it; the test then skips the child.
        for (Location *location : chosen)
            if (!location->removedFromContext())
                deleteLocationSubtree(*location);
    });
    // Emptied before the reload, so that the shared selection no longer refers to deleted
    // locations and ensureOneSelected() is free to choose the first row.
    selectionObjects->select(SelectionObjectsCategory::select, SelectionObjectsKind::location, SelectedObjects{},
                             true);
    m_outline->reloadData();
    ensureOneSelected();
    enabled = wasEnabled;
    selectedObjectsToState();
}

// Builds the menu for the given location, which may be null. The caller takes over the menu and
// has to handle a null result.
QMenu *LocationOutlineViewController::gearMenu(Location *location)
{
    auto *menu = new QMenu(m_view);
    menu->setObjectName(QStringLiteral("locationGearMenu"));
    // Its entries ask the edit gate when chosen; opening the menu is no attempt to edit.
    const bool editable = controller && controller->revisions().isLastRevision();
    if (allowsCreate) {
        QAction *create = menu->addAction(tr("New Location"), this, [this] { createLocation(); });
        create->setEnabled(editable);
        if (location) {
            QAction *remove = menu->addAction(tr("Delete \u201c%1\u201d").arg(location->shortName()), this,
                                              [this] { deleteLocation(); });
            remove->setEnabled(editable);
        }
    }
    // Offered for screenplays, where a location's name becomes a heading; books leave it out.
    if (location && allowsInsert && controller && !controller->pageQueries().bookBased()) {
        QAction *insert = menu->addAction(loc(LocalizedString::OUTLINE_LOCATION_INSERT_IN_DOCUMENT), this,
                                          [this, location] { insertIntoScript(*location); });
        insert->setEnabled(editable);
    }
    if (location) {
        const bool book = controller && controller->pageQueries().bookBased();
        QMenu *scenes = menu->addMenu(loc(book ? LocalizedString::WRITE_CHARACTER_FIND_SECTIONS
                                               : LocalizedString::WRITE_CHARACTER_FIND_SCENES));
        scenes->setObjectName(QStringLiteral("locationScenesMenu"));
        const std::vector<Scene *> all = location->orderedScenesAndSubscenesAsArray();
        // With no scenes the submenu stays visible but greyed out.
        scenes->setEnabled(!all.empty());
        for (Scene *scene : all) {
            const QString title = scene->titleWithoutIntExt().value_or(QString()).trimmed();
            const QString page = controller ? controller->pageQueries().pageFor(scene) : QString();
            const QString headless = loc(book ? LocalizedString::WRITE_DOCUMENT_HEADLESS_SECTION
                                              : LocalizedString::WRITE_DOCUMENT_HEADLESS_SCENE);
            // Both values go into one arg() call, so a title that itself contains "%2" is not
            // filled in a second time. The title "Old Barn" on page 12 reads "Old Barn (12)", and
            // a blank title gives way to the headless text.
            scenes->addAction(QStringLiteral("%1 (%2)").arg(title.isEmpty() ? headless : title, page), this,
                              [this, scene] { jumpTo(*scene); });
        }
    }
    // This happens when creating is not allowed and there is no location, since either one adds an
    // entry.
    if (menu->isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}
