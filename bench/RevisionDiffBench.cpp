/*
 * Builds two revisions that differ in known places and times the comparison at two depths: the
 * whole HTML report, and the pairing of paragraphs into rows alone. Both benchmarks build their
 * screenplay once before the loop and reuse it, since they treat the revisions as input only. Each
 * also checks its result, so that a comparison finding nothing, or pairing wrongly, shows up as an
 * error instead of a good time.
 */
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Reports/DiffReporter.h"

#include "BenchDocument.h"

#include <QSizeF>

#include <benchmark/benchmark.h>

#include <memory>

// The revision difference report of a 120-page screenplay (about 3,000 paragraphs) against its next
// revision with every tenth paragraph reworded: the page the change-log tab waits for, and the row
// alignment on its own.

namespace {

struct RevisionDiffScreenplay
{
    std::unique_ptr<ObjectContext> context;
    Revision *first = nullptr;
    Revision *second = nullptr;
};

// The second revision is copied from the finished first one and reworded only afterwards.
// Rewording before the copy would put the new words into both revisions and leave no difference to
// report.
RevisionDiffScreenplay buildRevisionDiffScreenplay()
{
    RevisionDiffScreenplay screenplay;
    BenchDocument empty = makeBenchDocument();
    screenplay.context = std::move(empty.context);
    ObjectContext &context = *screenplay.context;
    Revision *revision = empty.revision;
    revision->setVersion(1);
    const auto item = [&](ItemType type, const std::optional<QString> &text = std::nullopt) {
        return createItem(context, revision, type, ItemCreation{std::nullopt, text, false, false});
    };
    BaseItem *root = item(ItemType::root);
    for (int scene = 0; scene < 110; ++scene) { // 27 paragraphs each: 2,970
        BaseItem *sceneItem = item(ItemType::scene);
        root->append(*sceneItem);
        sceneItem->append(*item(ItemType::intExt, QStringLiteral("HOUSE %1 - DAY").arg(scene)));
        // Scene and paragraph numbers make each action text unique. The speeches below repeat
        // instead: each of the eight dialogue texts occurs in all 110 scenes, and ANN and BOB
        // occur 440 times each, so equal text alone does not tell the alignment which paragraphs
        // belong together.
        for (int paragraph = 0; paragraph < 10; ++paragraph)
            sceneItem->append(*item(ItemType::general,
                                    QStringLiteral("She crosses room %1, stops at window %2 and looks down at the street below.")
                                        .arg(scene).arg(paragraph)));
        for (int speech = 0; speech < 8; ++speech) {
            BaseItem *statement = item(ItemType::statement);
            sceneItem->append(*statement);
            statement->append(*item(ItemType::persona, speech % 2 ? QStringLiteral("ANN") : QStringLiteral("BOB")));
            statement->append(*item(ItemType::dialog, QStringLiteral("I never said that %1, and you know it.").arg(speech)));
        }
    }
    context.processPendingChanges();
    screenplay.first = revision;
    screenplay.second = revision->copyToNewRevision(QSizeF(612, 792)).value();
    context.processPendingChanges();
    int counter = 0;
    // Counts in the order of diffItems, the same function that supplies the alignment benchmark,
    // so paragraphs 10, 20, 30 and so on of the compared list change. The counter in the new text
    // keeps the rewritten paragraphs distinct from each other. The list holds const pointers,
    // hence the cast for writing.
    for (const BaseItem *paragraph : diffItems(*screenplay.second)) {
        if (++counter % 10 == 0)
            const_cast<BaseItem *>(paragraph)->text()->setAttributedString(
                AttributedString(QStringLiteral("Rewritten: the rain keeps falling on paragraph %1.").arg(counter)));
    }
    return screenplay;
}

} // namespace

static void revisionDiffReportOf120Pages(benchmark::State &state)
{
    RevisionDiffScreenplay screenplay = buildRevisionDiffScreenplay();
    qsizetype length = 0;
    for (auto _ : state) {
        // A new reporter for each iteration, so its construction is part of the time and no state
        // of an earlier report is carried over in it.
        DiffReporter reporter(nullptr, {screenplay.first, screenplay.second}, FilterObject(), nullptr, nullptr, false);
        const std::optional<QString> html = reporter.report();
        // An empty result or one without an insertion tag ends the run at once, before the length
        // is taken and the counter is set.
        if (!html || !html->contains(QStringLiteral("<ins"))) {
            state.SkipWithError("the report shows no change");
            return;
        }
        length = html->size();
    }
    state.counters["htmlChars"] = double(length);
}
BENCHMARK(revisionDiffReportOf120Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

static void revisionDiffAlignmentOf120Pages(benchmark::State &state)
{
    RevisionDiffScreenplay screenplay = buildRevisionDiffScreenplay();
    // Both lists are collected before the loop, so only alignDiffRows is timed. They hold plain
    // pointers to items, so the screenplay has to outlive them.
    const QList<const BaseItem *> first = diffItems(*screenplay.first);
    const QList<const BaseItem *> second = diffItems(*screenplay.second);
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<DiffRow> aligned = alignDiffRows(first, second);
        rows = aligned.size();
        benchmark::DoNotOptimize(aligned);
    }
    // Rewording neither adds nor removes paragraphs, so each one should share a row with its
    // counterpart. If one reworded paragraph were shown as a removal and an insertion, 2,970
    // paragraphs would give 2,971 rows and fail here.
    if (rows != second.size())
        state.SkipWithError("paragraphs were not paired one to one");
    state.counters["rows"] = double(rows);
}
BENCHMARK(revisionDiffAlignmentOf120Pages)->Unit(benchmark::kMillisecond);
