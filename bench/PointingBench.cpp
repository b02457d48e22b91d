#include "Editor/DocumentChunkUndo.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditingEnvironment.h"
#include "Editor/EditorController.h"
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
#include "Package/PackageMetadata.h"
#include "Package/PackageRegistry.h"
#include "Selection/Selection.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include "Foundation/MainQueue.h"
#include "Foundation/UndoManager.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

// Pointing and caret movement in a window laid out over a generated 120-page screenplay, one of whose
// scenes holds a paragraph of 3,000 characters.
namespace {

class PointingChunkUndo final : public DocumentChunkUndo
{
public:
    explicit PointingChunkUndo(UndoManager *uma) : m_uma(uma) {}
    void setObjectContext(ObjectContext *) override {}
    UndoManager *internalUndoManager() const override { return m_uma; }
    void setPackage(PackageManager &, Dispatcher &) override {}
    void reset() override {}

private:
    UndoManager *m_uma;
};

class PointingBackgroundTasks final : public PackageBackgroundTasks
{
};

// Standard output silenced while the window is laid out (it prints the layout's time).
class Silenced
{
public:
    Silenced()
    {
        std::fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        if (FILE *null = std::fopen("/dev/null", "w")) {
            dup2(fileno(null), STDOUT_FILENO);
            std::fclose(null);
        }
    }
    ~Silenced()
    {
        std::fflush(stdout);
        if (m_saved >= 0) {
            dup2(m_saved, STDOUT_FILENO);
            close(m_saved);
        }
    }

private:
    int m_saved = -1;
};

const QString longParagraphStart = QStringLiteral("Long paragraph: ");

// The package, its session and one laid-out main window, on virtual time.
struct PointingWindow
{
    PointingWindow()
    {
        PackageEditorServices services;
        services.makeChunkUndoManager = [](UndoManager *uma) { return std::make_unique<PointingChunkUndo>(uma); };
        services.makeBackgroundTaskManager = [](PackageManager &) { return std::make_unique<PointingBackgroundTasks>(); };
        PackageEnvironment::setCurrent(editingEnvironment(services));
        const QString package = folder.filePath(QStringLiteral("Pointing.storvane"));
        {
            UndoManager undoManager;
            auto manager = PackageManager::instanceForNewPackage(&undoManager, nullptr);
            if (!manager->open(QStringLiteral("Screenplay")).ok())
                qFatal("the bench package did not open");
            ObjectContext &context = *manager->objectContext();
            context.setUndoManager(nullptr);
            DocumentServices &documentServices = requiredDocumentServices(context);
            Revision *revision = documentServices.newRevision(context, QSizeF(612, 792)).value();
            revision->setVersion(1);
            BaseItem *root = documentServices.createItem(context, revision, ItemType::root, {});
            generateScript(context, revision, root, {7, 120, 12});
            QString text = longParagraphStart;
            while (text.size() < 3000)
                text += QStringLiteral("walking slowly along the quay ");
            text.truncate(3000);
            ItemCreation creation;
            creation.text = text;
            BaseItem *scene = root->lastChild();
            while (scene->previous() && scene->type() != ItemType::scene)
                scene = scene->previous();
            scene->lastChild()->appendSibling(*documentServices.createItem(context, revision, ItemType::general, creation));
            root->assignDefaultMarginsRec();
            manager->metadata()->set(ArchiveValue(QStringLiteral("Screenplay")), PackageMetadata::templateKey);
            if (!manager->saveNewDocToNewPath(package).ok())
                qFatal("the bench package was not saved");
            (void)manager->close();
        }
        auto opened = DocumentSession::open(package);
        if (!opened.ok())
            qFatal("%s", qPrintable(opened.error().message()));
        session = std::move(opened).value();
        controller = session->makeController(true).value();
        controller->proxies().setMeasuringThreads(2);
        Silenced silenced;
        controller->setup();
        controller->selectFirstEditable();
        queue.advance(10);
    }

    ~PointingWindow()
    {
        session.reset();
        PackageEnvironment::setCurrent({});
    }

    BaseItem *longParagraph() const
    {
        return controller->rootItem().findFirst([](BaseItem &item) {
            return item.textString().value_or(QString()).startsWith(longParagraphStart);
        });
    }

    // Runs the selection's queued callbacks, so that they do not pile up across iterations.
    void settle() { queue.advance(10); }

    MainQueueTestDriver queue;
    QTemporaryDir folder;
    std::unique_ptr<DocumentSession> session;
    EditorController *controller = nullptr;
};

} // namespace

// The hit-test road for points spread over a full page: inside lines, in both margins, between
// paragraphs, above and below the text.
static void hitTestOnAFullPage(benchmark::State &state)
{
    PointingWindow window;
    Page *page = window.controller->page(20);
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
        const std::optional<SelectionInfo> place = window.controller->selectionInfo(points[next]);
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
        controller.originalXPosition.reset();
        controller.select(*paragraph, 40, true);
        window.settle();
    };
    restart();
    qint64 steps = 0;
    qint64 advanced = 0;
    for (auto _ : state) {
        const qsizetype before = controller.startOffset();
        controller.moveDown();
        ++steps;
        state.PauseTiming();
        if (controller.startItem() == paragraph)
            advanced += controller.startOffset() - before;
        if (controller.startItem() != paragraph || steps % 32 == 0)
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
        Page *second = controller.page(1);
        const CanvasPointer canvas = controller.canvases().selectableCanvasesIn(*second).front();
        controller.clicked(canvas->pageRect().toPagePoint(), false, 1);
        window.settle();
    };
    restart();
    qint64 steps = 0;
    for (auto _ : state) {
        Page *before = controller.selection().page();
        controller.pageDown();
        ++steps;
        state.PauseTiming();
        if (controller.selection().page() == before || steps % 32 == 0)
            restart();
        state.ResumeTiming();
    }
}
BENCHMARK(pageDownThroughTheScreenplay)->Unit(benchmark::kMicrosecond);
