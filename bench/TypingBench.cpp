// Typing latency on a generated screenplay opened as a document, the caret on page 60: one keystroke
// through the editor controller, its store change, the dispatcher's passes, the "Main" observer, the
// relayout and the redraw areas handed to a delegate. The dispatcher's fixed 1 ms delay is virtual time
// here (the main queue's test driver), so only the work is measured. Run on two cores
// (taskset -c 0,1); the counters give the median and the 99th percentile of single keystrokes.
#include "Editor/ChunkUndoManager.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Editor/EditorDeleting.h"
#include "Editor/EditorObserver.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorTyping.h"
#include "Editor/NotchKind.h"
#include "Layout/PageRect.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/DocumentServices.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Selection/Selection.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include "Foundation/MainQueue.h"

#include "BenchEditorDocument.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// The views' share: the redraw areas and page notices handed out after each layout, counted.
class CountingView final : public EditorDelegate
{
public:
    const void *editorDelegateId() const override { return this; }
    void redisplay(Page &, const std::optional<QRectF> &) override { ++redisplays; }
    void modified(Page &) override { ++modifications; }
    int redisplays = 0;
    int modifications = 0;
};

// A saved package with a generated screenplay of about `pages` pages, opened in a session with one
// laid-out window whose observer and view are registered; measuring runs on two threads.
class TypingDocument : public BenchEditorDocument
{
public:
    explicit TypingDocument(int pages)
        : BenchEditorDocument({.script = {11, pages, 12}})
    {
        controller->delegates().add(*controller->coreDataObserver(), true);
        controller->delegates().add(view, true);
        settle();
    }
    ~TypingDocument() { controller->delegates().remove(view); }

    // Runs the dispatcher's passes until it is idle.
    void settle()
    {
        do
            queue->advance(2);
        while (controller->inExecution());
    }
    int pageCount() const
    {
        int count = 0;
        for (Page *page = controller->revision().firstPage(); page; page = page->next())
            ++count;
        return count;
    }
    // The first general paragraph laid out on the page with this index, with at least `length`
    // characters after `from`.
    BaseItem *paragraphOnPage(int index, int length = 0, BaseItem *from = nullptr) const
    {
        Page *page = controller->pageQueries().page(index);
        BaseItem *found = nullptr;
        bool started = from == nullptr;
        controller->rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (&item == from) {
                started = true;
                return;
            }
            if (found || !started || item.type() != ItemType::general || item.textLength() < length)
                return;
            const std::vector<PageRect> rects = controller->pageQueries().pageRectsFor(item);
            if (!rects.empty() && rects.front().page == page)
                found = &item;
        });
        if (!found)
            throw std::runtime_error("no paragraph on that page");
        return found;
    }
    void caretAt(BaseItem &item, qsizetype offset)
    {
        controller->selection().set(item, offset, item, offset);
        controller->addNotch(NotchKind::click);
        settle();
    }

    CountingView view;
};

using Clock = std::chrono::steady_clock;

double percentile(std::vector<double> milliseconds, double fraction)
{
    if (milliseconds.empty())
        return 0;
    std::sort(milliseconds.begin(), milliseconds.end());
    return milliseconds[std::min(milliseconds.size() - 1, std::size_t(fraction * double(milliseconds.size())))];
}

// Median and 99th percentile of the keystroke times, in milliseconds, and the median of the
// controller's own share (the command, before the dispatcher's passes).
void reportPercentiles(benchmark::State &state, const std::vector<double> &milliseconds,
                       const std::vector<double> &commandMilliseconds)
{
    state.counters["median_ms"] = percentile(milliseconds, 0.5);
    state.counters["p99_ms"] = percentile(milliseconds, 0.99);
    state.counters["max_ms"] = percentile(milliseconds, 1);
    state.counters["command_median_ms"] = percentile(commandMilliseconds, 0.5);
}

const QString typedText = QStringLiteral("the quick brown fox jumps over the lazy dog. ");

// One typed character per iteration at a caret on page 60, through insertTextConsideringQuotes.
void typeOneCharacter(benchmark::State &state)
{
    TypingDocument doc(int(state.range(0)));
    BaseItem *item = doc.paragraphOnPage(59);
    doc.caretAt(*item, 0);
    std::vector<double> times;
    std::vector<double> commandTimes;
    int typed = 0;
    // Keystrokes after which every page was redrawn (as when the running page headers change).
    int everyPageRedrawn = 0;
    const int pages = doc.pageCount();
    for (auto _ : state) {
        const int redisplaysBefore = doc.view.redisplays;
        const QString character = typedText.at(typed++ % typedText.size());
        const auto start = Clock::now();
        doc.controller->typing().insertTextConsideringQuotes(character);
        const std::chrono::duration<double, std::milli> command = Clock::now() - start;
        doc.settle();
        const std::chrono::duration<double, std::milli> took = Clock::now() - start;
        state.SetIterationTime(took.count() / 1000);
        times.push_back(took.count());
        commandTimes.push_back(command.count());
        if (doc.view.redisplays - redisplaysBefore >= pages)
            ++everyPageRedrawn;
    }
    if (!item->textString() || !item->textString()->startsWith(QStringLiteral("The quick")))
        state.SkipWithError("the characters were not typed");
    reportPercentiles(state, times, commandTimes);
    state.counters["pages"] = double(doc.pageCount());
    state.counters["redisplays"] = double(doc.view.redisplays);
    state.counters["every_page_redrawn"] = everyPageRedrawn;
}
BENCHMARK(typeOneCharacter)->Arg(120)->Arg(945)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

// One Backspace per iteration at the end of a paragraph on page 60; a paragraph worn down to a few
// characters is left for the next one on the page (outside the timing).
void backspaceOneCharacter(benchmark::State &state)
{
    TypingDocument doc(int(state.range(0)));
    BaseItem *item = doc.paragraphOnPage(59, 40);
    doc.caretAt(*item, item->lastValidCaretOffset());
    std::vector<double> times;
    std::vector<double> commandTimes;
    for (auto _ : state) {
        if (doc.controller->selection().startOffset() < 3) {
            item = doc.paragraphOnPage(59, 40, item);
            doc.caretAt(*item, item->lastValidCaretOffset());
        }
        const qsizetype before = item->textLength();
        doc.controller->deleting().clearCompleteDeletion();
        const auto start = Clock::now();
        doc.controller->deleting().deleteBackward();
        const std::chrono::duration<double, std::milli> command = Clock::now() - start;
        doc.settle();
        const std::chrono::duration<double, std::milli> took = Clock::now() - start;
        state.SetIterationTime(took.count() / 1000);
        times.push_back(took.count());
        commandTimes.push_back(command.count());
        if (item->textLength() >= before) {
            state.SkipWithError("nothing was deleted");
            break;
        }
    }
    reportPercentiles(state, times, commandTimes);
    state.counters["pages"] = double(doc.pageCount());
}
BENCHMARK(backspaceOneCharacter)->Arg(120)->Arg(945)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

// Five seconds of typing at 50 keystrokes a second: a keystroke every 20 ms of the main queue's time.
// Sustained without a backlog when every keystroke's work, passes included, ends before the next one
// is due: the counters give the slowest keystroke and the rate the work alone would allow.
void sustainedTypingAt50PerSecond(benchmark::State &state)
{
    TypingDocument doc(120);
    BaseItem *item = doc.paragraphOnPage(59);
    doc.caretAt(*item, 0);
    constexpr int keystrokes = 250;
    double slowest = 0;
    double total = 0;
    int late = 0;
    for (auto _ : state) {
        for (int i = 0; i < keystrokes; ++i) {
            const auto start = Clock::now();
            doc.controller->typing().insertTextConsideringQuotes(typedText.at(i % typedText.size()));
            doc.queue->advance(20);
            const std::chrono::duration<double, std::milli> took = Clock::now() - start;
            if (doc.controller->inExecution() || took.count() > 20)
                ++late;
            slowest = std::max(slowest, took.count());
            total += took.count();
        }
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["capacity_per_s"] = 1000.0 * keystrokes * double(state.iterations()) / total;
    state.counters["late_keystrokes"] = late;
}
BENCHMARK(sustainedTypingAt50PerSecond)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
