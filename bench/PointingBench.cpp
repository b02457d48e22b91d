#include "Editor/DocumentSession.h"
#include "Editor/EditorCaretMovement.h"
#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorPointing.h"
#include "Editor/EditorSelecting.h"
#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/DocumentServices.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Selection/Selection.h"

#include "Foundation/MainQueue.h"

#include "BenchEditorDocument.h"

#include <benchmark/benchmark.h>

// Pointing and caret movement in a window laid out over a generated 120-page screenplay, one of whose
// scenes holds a paragraph of 3,000 characters.
namespace {

const QString longParagraphStart = QStringLiteral("Long paragraph: ");

// A paragraph of 3,000 characters appended to the last scene of the script.
void addLongParagraph(ObjectContext &context, Revision &revision, BaseItem &root)
{
    QString text = longParagraphStart;
    while (text.size() < 3000)
        text += QStringLiteral("walking slowly along the quay ");
    text.truncate(3000);
    ItemCreation creation;
    creation.text = text;
    BaseItem *scene = root.lastChild();
    while (scene->previous() && scene->type() != ItemType::scene)
        scene = scene->previous();
    scene->lastChild()->appendSibling(
        *requiredDocumentServices(context).createItem(context, &revision, ItemType::general, creation));
}

// The package, its session and one laid-out main window, on virtual time.
struct PointingWindow : BenchEditorDocument
{
    PointingWindow()
        : BenchEditorDocument({.services = benchStandInEditorServices(), .addToScript = addLongParagraph})
    {
        controller->selecting().selectFirstEditable();
        queue->advance(10);
    }

    BaseItem *longParagraph() const
    {
        return controller->rootItem().findFirst([](BaseItem &item) {
            return item.textString().value_or(QString()).startsWith(longParagraphStart);
        });
    }

    // Runs the selection's queued callbacks, so that they do not pile up across iterations.
    void settle() { queue->advance(10); }
};

} // namespace

// The hit-test road for points spread over a full page: inside lines, in both margins, between
// paragraphs, above and below the text.
static void hitTestOnAFullPage(benchmark::State &state)
{
    PointingWindow window;
    Page *page = window.controller->pageQueries().page(20);
    if (!page) {
        state.SkipWithError("the screenplay has fewer pages");
        return;
    }
    std::vector<PagePoint> points;
    for (double y = 10; y < 792; y += 37)
        for (double x = 20; x < 612; x += 97)
            points.push_back(PagePoint{QPointF(x, y), page});
    std::size_t next = 0;
    qint64 found = 0;
    for (auto _ : state) {
        const std::optional<SelectionInfo> place = window.controller->pointing().selectionInfo(points[next]);
        found += place ? 1 : 0;
        benchmark::DoNotOptimize(place);
        next = (next + 1) % points.size();
    }
    state.counters["canvases"] = double(window.controller->canvases().canvasesForPage(*page).size());
    state.counters["placesFound"] = double(found) / double(state.iterations());
}
BENCHMARK(hitTestOnAFullPage)->Unit(benchmark::kMicrosecond);

// One moveDown step through a paragraph of 3,000 characters, starting again at its top at its end.
static void moveDownThroughA3000CharacterParagraph(benchmark::State &state)
{
    PointingWindow window;
    BaseItem *paragraph = window.longParagraph();
    EditorController &controller = *window.controller;
    auto restart = [&] {
        controller.caret().originalXPosition.reset();
        controller.selecting().select(*paragraph, 40, true);
        window.settle();
    };
    restart();
    qint64 steps = 0;
    qint64 advanced = 0;
    for (auto _ : state) {
        const qsizetype before = controller.selecting().startOffset();
        controller.caret().moveDown();
        ++steps;
        state.PauseTiming();
        if (controller.selecting().startItem() == paragraph)
            advanced += controller.selecting().startOffset() - before;
        if (controller.selecting().startItem() != paragraph || steps % 32 == 0)
            restart();
        state.ResumeTiming();
    }
    // About one line's characters per step when every step moves down a line.
    state.counters["charactersPerStep"] = double(advanced) / double(steps);
}
BENCHMARK(moveDownThroughA3000CharacterParagraph)->Unit(benchmark::kMicrosecond);

// pageDown from the first page to the last, starting again at the first.
static void pageDownThroughTheScreenplay(benchmark::State &state)
{
    PointingWindow window;
    EditorController &controller = *window.controller;
    auto restart = [&] {
        Page *second = controller.pageQueries().page(1);
        const CanvasPointer canvas = controller.canvases().selectableCanvasesIn(*second).front();
        controller.pointing().clicked(canvas->pageRect().toPagePoint(), false, 1);
        window.settle();
    };
    restart();
    qint64 steps = 0;
    for (auto _ : state) {
        Page *before = controller.selection().page();
        controller.caret().pageDown();
        ++steps;
        state.PauseTiming();
        if (controller.selection().page() == before || steps % 32 == 0)
            restart();
        state.ResumeTiming();
    }
}
BENCHMARK(pageDownThroughTheScreenplay)->Unit(benchmark::kMicrosecond);
