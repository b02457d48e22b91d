/*
 * Times one call per iteration, copyToNewRevision in one benchmark and destroy on such a copy in
 * the other. Each iteration gets a newly built screenplay, because the timed call changes the
 * object graph and a second run on the same graph would measure something else. Building, settling
 * and teardown run while the timer is paused, so the order of pause, work and resume decides what
 * the figures mean.
 */
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/DocumentModel.h"
#include "Model/LockInfo.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Templates/DocumentTemplate.h"
#include "Model/ItemFactory.h"

#include "BenchDocument.h"

#include <QSizeF>

#include <benchmark/benchmark.h>

#include <memory>

// The copy of the revision of a 120-page screenplay into a new revision, and the destruction of such a
// revision: the two figures behind the new-revision and delete-revision commands.

namespace {

// Keeps the context that the items and pages are created in together with a plain pointer to the
// revision. Nothing here deletes the revision through that pointer, and it is not used after the
// context is reset.
struct Screenplay
{
    std::unique_ptr<ObjectContext> context;
    Revision *revision = nullptr;
    int items = 0;
};

// About 3,000 items in 75 scenes: a heading, ten action paragraphs and eight speeches each, every
// paragraph with its text; 120 pages, some of them locked; a few revision marks.
Screenplay buildScreenplay()
{
    Screenplay screenplay;
    BenchDocument empty = makeBenchDocument();
    // Moving the unique_ptr hands over ownership but leaves the context at its address, so the
    // reference taken next and the revision pointer from the empty document stay usable.
    screenplay.context = std::move(empty.context);
    ObjectContext &context = *screenplay.context;
    Revision *revision = empty.revision;
    revision->setVersion(1);
    screenplay.revision = revision;
    // Items are made through this lambda so that the count stays right. A scene adds 40: itself,
    // its heading, 10 actions, 8 statements, 8 names, 8 lines and 4 parentheticals. With the root
    // that is 75 * 40 + 1 = 3,001; pages are not counted.
    const auto item = [&](ItemType type, const std::optional<QString> &text = std::nullopt) {
        ++screenplay.items;
        return createItem(context, revision, type, ItemCreation{std::nullopt, text, false, false});
    };
    BaseItem *root = item(ItemType::root);
    const QString action = QStringLiteral("She crosses the room, stops at the window and looks down at the street below.");
    for (int scene = 0; scene < 75; ++scene) {
        BaseItem *sceneItem = item(ItemType::scene);
        root->append(*sceneItem);
        sceneItem->append(*item(ItemType::intExt, QStringLiteral("HOUSE %1 - DAY").arg(scene)));
        for (int paragraph = 0; paragraph < 10; ++paragraph)
            sceneItem->append(*item(ItemType::general, action));
        for (int speech = 0; speech < 8; ++speech) {
            BaseItem *statement = item(ItemType::statement);
            sceneItem->append(*statement);
            statement->append(*item(ItemType::persona, speech % 2 ? QStringLiteral("ANN") : QStringLiteral("BOB")));
            if (speech % 2)
                statement->append(*item(ItemType::parenthetical, QStringLiteral("(quietly)")));
            BaseItem *line = item(ItemType::dialog, QStringLiteral("I never said that, and you know it."));
            statement->append(*line);
            // The fourth speech of each scene is marked with the revision's own id, which gives 75
            // marked lines for the copy to deal with.
            if (speech == 3) {
                line->text()->markWhole(revision->uniqId());
                line->text()->add(4);
            }
        }
    }
    Page *previous = nullptr;
    for (int number = 1; number <= 120; ++number) {
        Page *page = newPage(context, revision);
        page->setOffset(number);
        if (previous)
            previous->setNext(page);
        previous = page;
    }
    // Handles the changes queued by the building here, so they are not still pending when the
    // caller starts its timer.
    context.processPendingChanges();
    return screenplay;
}

} // namespace

static void copyOfA120PageRevision(benchmark::State &state)
{
    int items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Screenplay screenplay = buildScreenplay();
        items = screenplay.items;
        state.ResumeTiming();
        benchmark::DoNotOptimize(screenplay.revision->copyToNewRevision(QSizeF(612, 792)));
        state.PauseTiming();
        // The screenplay would otherwise be destroyed at the end of the loop body, after the timer
        // has resumed, and its teardown would count as copying. Resetting the context here leaves
        // only an empty pointer for then.
        screenplay.context.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = items;
}
// The count is fixed because the library would otherwise choose it from the timed part alone, and
// each iteration also pays for an untimed build.
BENCHMARK(copyOfA120PageRevision)->Unit(benchmark::kMillisecond)->Iterations(5);

static void destroyOfA120PageRevision(benchmark::State &state)
{
    std::size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Screenplay screenplay = buildScreenplay();
        Revision *copy = screenplay.revision->copyToNewRevision(QSizeF(612, 792)).value();
        // Settles the copy before the timer starts, so that its own pending changes are not mixed
        // into the destruction.
        screenplay.context->processPendingChanges();
        // Read before destroy, since the copy is not to be touched afterwards.
        objects = copy->revisionables().size();
        state.ResumeTiming();
        benchmark::DoNotOptimize(copy->destroy());
        state.PauseTiming();
        screenplay.context.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = double(objects);
}
BENCHMARK(destroyOfA120PageRevision)->Unit(benchmark::kMillisecond)->Iterations(5);
