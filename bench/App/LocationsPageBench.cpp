// The locations page of the Organize pane in a screenplay's window, over 2,000 locations in three
// levels: a keystroke in the tree's search field until the filtered, opened tree has painted, and a
// location selected through the selection objects until the tree has marked and painted its row.
#include "BenchPaintCounter.h"

#include "Components/Locations/LocationOutlineViewController.h"
#include "Panes/Organize/Locations/OrganizeLocationsViewController.h"
#include "Panes/Organize/OrganizerPane.h"
#include "Panes/Organize/OrganizerViewController.h"

#include "Kit/Outline/OutlineView.h"
#include "Kit/Panes/Jumps.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/Window/SVWindow.h"
#include "Shell/Document/Document.h"

#include "Editor/EditingEnvironment.h"
#include "Editor/EditorController.h"
#include "Foundation/MainQueue.h"
#include "Model/ContextFactories.h"
#include "Model/Location.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageEnvironment.h"
#include "Selection/SelectionObjects.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr qint64 locationsBenchSettleMs = 1000;

// A new screenplay in its window (1,280 × 800, offscreen) holding 20 places, each with 10 rooms, each
// with 9 corners (2,020 locations); the Organize pane shows its locations page.
struct LocationsBenchDocument
{
    MainQueueTestDriver queue;
    Document *document = nullptr;
    OrganizeLocationsViewController *page = nullptr;
    LocationOutlineViewController *tree = nullptr;
    std::vector<Location *> corners;
    QString error;

    LocationsBenchDocument()
    {
        PackageEnvironment::setCurrent(editingEnvironment());
        Document::setEnvironment({});
        Document::NewRequest request;
        request.templateName = QStringLiteral("Screenplay");
        auto made = Document::makeNew(request);
        if (!made.ok()) {
            error = made.error().message();
            return;
        }
        document = made.value();
        document->showWindow();
        document->mainWindow()->resize(1280, 800);
        EditorController &controller = *document->mainEditorController();
        ObjectContext &context = *controller.objectContext();
        Revision *revision = &controller.revision();
        for (Location *location : Location::find(*revision))
            context.deleteObject(location);
        for (int place = 1; place <= 20; ++place) {
            Location *top = newLocation(context, revision, QStringLiteral("PLACE %1").arg(place), true, nullptr);
            for (int room = 1; room <= 10; ++room) {
                Location *middle =
                    newLocation(context, revision, QStringLiteral("ROOM %1-%2").arg(place).arg(room), true, top);
                top->addToLocations(middle);
                for (int corner = 1; corner <= 9; ++corner) {
                    Location *leaf = newLocation(
                        context, revision, QStringLiteral("CORNER %1-%2-%3").arg(place).arg(room).arg(corner), true, middle);
                    middle->addToLocations(leaf);
                    corners.push_back(leaf);
                }
            }
        }
        queue.advance(locationsBenchSettleMs);
        document->descriptions()[1]->dynamicValues.insert(QString::fromLatin1(Jumps::organizerPageKey), 2);
        document->segControlClicked(1);
        queue.advance(locationsBenchSettleMs);
        auto *pane = dynamic_cast<OrganizerPane *>(document->shownPane());
        if (pane && pane->mainViewController())
            page = dynamic_cast<OrganizeLocationsViewController *>(pane->mainViewController()->currentPage());
        tree = page ? dynamic_cast<LocationOutlineViewController *>(page->tree()) : nullptr;
        if (!tree)
            error = QStringLiteral("the Organize pane shows no locations page with its tree");
        QApplication::processEvents();
        if (page)
            page->window()->repaint();
    }
    ~LocationsBenchDocument()
    {
        if (document) {
            document->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        Document::setEnvironment({});
        PackageEnvironment::setCurrent({});
    }

    // The locations of the tree's rows, top to bottom.
    std::vector<Location *> rowLocations() const
    {
        std::vector<Location *> shown;
        OutlineView &outline = *tree->outline();
        for (int row = 0; row < outline.numberOfRows(); ++row)
            shown.push_back(LocationOutlineViewController::locationOf(outline.itemAtRow(row)));
        return shown;
    }
};

// Each iteration is the last keystroke of a search for one room's corners ("corner 13-" then "corner 13-4",
// alternating between two rooms): the tree filters its 2,020 locations, opens the matches' ancestors and
// paints. Checked: only that room's branch is left, opened down to its nine corners.
void BM_LocationsPageSearchKeystroke(benchmark::State &state)
{
    LocationsBenchDocument bench;
    if (!bench.tree) {
        state.SkipWithError(qPrintable(bench.error));
        return;
    }
    LocationOutlineViewController &tree = *bench.tree;
    BenchPaintCounter counter;
    tree.outline()->viewport()->installEventFilter(&counter);
    int which = 0;
    bool right = true;
    int painted = 0;
    for (auto _ : state) {
        which = 1 - which;
        const QString room = which ? QStringLiteral("13-4") : QStringLiteral("18-9");
        state.PauseTiming();
        tree.searchField()->setText(QStringLiteral("corner ") + room.left(room.indexOf(u'-') + 1));
        QApplication::processEvents();
        const int before = counter.paints;
        state.ResumeTiming();
        tree.searchField()->setText(QStringLiteral("corner ") + room);
        tree.outline()->viewport()->repaint();
        painted += counter.paints > before ? 1 : 0;
        state.PauseTiming();
        // The place, the room and its nine corners, in that order.
        const std::vector<Location *> rows = bench.rowLocations();
        right = right && rows.size() == 11 && rows.back() && rows.back()->name().startsWith(QStringLiteral("CORNER ") + room);
        state.ResumeTiming();
    }
    if (!right)
        state.SkipWithError("the search did not leave the room's opened branch");
    else if (painted < int(state.iterations()))
        state.SkipWithError("the tree was not painted on every keystroke");
}
BENCHMARK(BM_LocationsPageSearchKeystroke)->Unit(benchmark::kMillisecond);

// Each iteration selects a corner of another branch through the pane's selection objects, as another
// pane does; the tree opens its ancestors, marks its row and paints. Checked: the row is the selected one.
// With `withForm` (argument 1) the page also fills its form for the location, as it does when shown; at 0
// the page does not listen, which leaves the tree's own part.
void BM_LocationsPageSelectionSync(benchmark::State &state)
{
    LocationsBenchDocument bench;
    if (!bench.tree) {
        state.SkipWithError(qPrintable(bench.error));
        return;
    }
    LocationOutlineViewController &tree = *bench.tree;
    SelectionObjects &selection = bench.page->selectionObjects();
    const bool withForm = state.range(0) != 0;
    if (!withForm)
        selection.remove(*bench.page);
    BenchPaintCounter counter;
    tree.outline()->viewport()->installEventFilter(&counter);
    std::size_t next = 0;
    bool right = true;
    int painted = 0;
    for (auto _ : state) {
        Location *wanted = bench.corners[(next += 97) % bench.corners.size()];
        const int before = counter.paints;
        selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::location,
                         std::optional<SelectedObject>(static_cast<ManagedObject *>(wanted)), true);
        tree.outline()->viewport()->repaint();
        painted += counter.paints > before ? 1 : 0;
        state.PauseTiming();
        const std::vector<OutlineRowObject *> selected = tree.outline()->selectedRowObjects();
        right = right && selected.size() == 1 && LocationOutlineViewController::locationOf(selected.front()) == wanted;
        state.ResumeTiming();
    }
    if (!withForm)
        selection.add(*bench.page);
    if (!right)
        state.SkipWithError("the tree did not mark the selected location's row");
    else if (painted < int(state.iterations()))
        state.SkipWithError("the tree was not painted on every selection");
}
BENCHMARK(BM_LocationsPageSelectionSync)->Arg(0)->Arg(1)->ArgName("withForm")->Unit(benchmark::kMicrosecond);

} // namespace
