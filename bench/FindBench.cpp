// Find, counting, the statistics and the format-problem walk in a window laid out over a generated
// 120-page screenplay.
#include "Editor/ChunkUndoManager.h"
#include "Editor/CoreDataObserver.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditingEnvironment.h"
#include "Editor/EditorController.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/DocumentServices.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageEnvironment.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Selection/Selection.h"
#include "StorvaneCore/support/ScriptGenerator.h"
#include "StorvaneCore/support/TestDocument.h"

#include "Foundation/MainQueue.h"
#include "Foundation/UndoManager.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

class NoBackgroundTasks final : public PackageBackgroundTasks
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

// A saved package with the generated screenplay, opened in a session with one laid-out main window,
// on the main queue's virtual time.
class FindWindow
{
public:
    FindWindow()
    {
        PackageEditorServices services;
        services.makeChunkUndoManager = makeChunkUndoManager;
        services.makeBackgroundTaskManager = [](PackageManager &) { return std::make_unique<NoBackgroundTasks>(); };
        PackageEnvironment::setCurrent(editingEnvironment(services));
        auto opened = DocumentSession::open(makePackage());
        if (!opened.ok())
            throw std::runtime_error(opened.error().message().toStdString());
        session = std::move(opened).value();
        controller = session->makeController(true).value();
        controller->proxies().setMeasuringThreads(2);
        {
            Silenced quiet;
            controller->setup();
        }
        controller->add(*controller->coreDataObserver(), true);
        queue.advance(10);
    }
    ~FindWindow()
    {
        session.reset();
        PackageEnvironment::setCurrent({});
    }

    void caretAtTheFirstItem()
    {
        BaseItem *first = controller->rootItem().firstItemWithCaretPlaces();
        controller->selection().set(*first, 0, *first, 0);
    }

    MainQueueTestDriver queue;
    QTemporaryDir folder;
    std::unique_ptr<DocumentSession> session;
    EditorController *controller = nullptr;

private:
    QString makePackage()
    {
        UndoManager undoManager;
        auto manager = PackageManager::instanceForNewPackage(&undoManager, nullptr);
        if (!manager->open(QStringLiteral("Screenplay")).ok())
            throw std::runtime_error("no package");
        ObjectContext &context = *manager->objectContext();
        context.setUndoManager(nullptr);
        DocumentServices &services = requiredDocumentServices(context);
        Revision *revision = services.newRevision(context, TestDocumentServices::letterPaper).value();
        revision->setVersion(1);
        BaseItem *root = services.createItem(context, revision, ItemType::root, {});
        generateScript(context, revision, root, ScriptOptions{7, 120, 12});
        root->assignDefaultMarginsRec();
        manager->metadata()->set(ArchiveValue(QStringLiteral("Screenplay")), PackageMetadata::templateKey);
        const QString package = folder.filePath(QStringLiteral("Find.storvane"));
        if (!manager->saveNewDocToNewPath(package).ok())
            throw std::runtime_error("not saved");
        (void)manager->close();
        return package;
    }
};

// A word the script does not hold: the search runs to the end, wraps around and runs through the whole
// script again before it gives up.
void findNextWithoutMatchWrapsAround(benchmark::State &state)
{
    FindWindow window;
    EditorController &controller = *window.controller;
    for (auto _ : state) {
        state.PauseTiming();
        window.caretAtTheFirstItem();
        state.ResumeTiming();
        if (controller.findNext(QStringLiteral("xylophone"), FindOptions{.whole = true}))
            state.SkipWithError("the word was found");
    }
    state.counters["pages"] = double(controller.numberOfPages());
}
BENCHMARK(findNextWithoutMatchWrapsAround)->Unit(benchmark::kMillisecond);

void countAllOfACommonWord(benchmark::State &state)
{
    FindWindow window;
    EditorController &controller = *window.controller;
    int matches = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(matches = controller.countAll(QStringLiteral("the"), FindOptions{}));
    state.counters["matches"] = matches;
}
BENCHMARK(countAllOfACommonWord)->Unit(benchmark::kMillisecond);

void allStatistics(benchmark::State &state)
{
    FindWindow window;
    EditorController &controller = *window.controller;
    qsizetype words = 0;
    for (auto _ : state) {
        words = controller.numberOfWords();
        benchmark::DoNotOptimize(controller.numberOfPages());
        benchmark::DoNotOptimize(controller.numberOfCharacters());
        benchmark::DoNotOptimize(controller.numberOfSpaces());
        benchmark::DoNotOptimize(controller.numberOfParagraphs());
        benchmark::DoNotOptimize(controller.numberOfItems());
    }
    state.counters["words"] = double(words);
}
BENCHMARK(allStatistics)->Unit(benchmark::kMillisecond);

// The format-problems window from the first item to the end: each problem found is selected and the
// walk goes on behind it.
void formatProblemWalkToTheEnd(benchmark::State &state)
{
    FindWindow window;
    EditorController &controller = *window.controller;
    Selection &selection = controller.selection();
    int problems = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window.caretAtTheFirstItem();
        state.ResumeTiming();
        problems = 0;
        std::optional<ItemFormatProblem> found = controller.findFormatProblem();
        while (found) {
            ++problems;
            selection.set(*found->item, found->problem.start, *found->item, found->problem.start + found->problem.length);
            found = controller.nextFormatProblem();
        }
    }
    state.counters["problems"] = problems;
}
BENCHMARK(formatProblemWalkToTheEnd)->Unit(benchmark::kMillisecond);

} // namespace
