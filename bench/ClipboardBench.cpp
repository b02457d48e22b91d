// Copy and paste of 50 pages and the format assistant's bulk corrections on a generated screenplay of
// 120 pages opened as a document: each command with its store changes, the dispatcher's passes, the
// "Main" observer and the relayout. The dispatcher's fixed 1 ms delay is virtual time (the main queue's
// test driver), so only the work is measured. Each edit is undone outside the timing. Run on two cores
// (taskset -c 0,1).
#include "Editor/DocumentSession.h"
#include "Editor/EditorClipboard.h"
#include "Editor/EditorController.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorObserver.h"
#include "Editor/EditorPages.h"
#include "Editor/NotchKind.h"
#include "Layout/PageRect.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Selection/Selection.h"
#include "Services/Pasteboard.h"
#include "Tree/SerializedItem.h"

#include "BenchEditorDocument.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

// Gives every tenth general paragraph each of the problems the bulk corrections repair, so that each
// correction has work over the whole script.
void addFormatProblems(ObjectContext &, Revision &, BaseItem &root)
{
    int index = 0;
    root.forSelfAndEachDescendant([&index](BaseItem &item) {
        if (item.type() != ItemType::general || !item.text())
            return;
        QString text = item.textString().value_or(QString());
        switch (index++ % 10) {
        case 0: text = u' ' + text + u' '; break;
        case 1: text.replace(u' ', QStringLiteral("  ")); break;
        case 2: text += QStringLiteral(" End.Next,word"); break;
        case 3: text = QStringLiteral("BOB"); break;
        case 4: text.clear(); break;
        case 5: text = QStringLiteral("INT. PLACE ") + QString::number(index); break;
        default: return;
        }
        item.text()->replace(text, std::nullopt, std::nullopt, std::nullopt);
    });
}

class ClipboardDocument : public BenchEditorDocument
{
public:
    explicit ClipboardDocument(bool withProblems = false)
        : BenchEditorDocument({.script = {11, 120, 12},
                               .addToScript = withProblems ? addFormatProblems : nullptr})
    {
        controller->delegates().add(*controller->coreDataObserver(), true);
        settle();
    }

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
    // The first paragraph with text laid out on the page with this index.
    BaseItem &paragraphOnPage(int index) const
    {
        Page *page = controller->pageQueries().page(index);
        BaseItem *found = nullptr;
        controller->rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (found || item.type() != ItemType::general || item.textLength() == 0)
                return;
            const std::vector<PageRect> rects = controller->pageQueries().pageRectsFor(item);
            if (!rects.empty() && rects.front().page == page)
                found = &item;
        });
        if (!found)
            throw std::runtime_error("no paragraph on that page");
        return *found;
    }
    // Selects the 50 pages from page 35 on.
    void selectFiftyPages()
    {
        BaseItem &from = paragraphOnPage(34);
        BaseItem &to = paragraphOnPage(84);
        controller->selection().set(from, 0, to, 0);
        settle();
    }
    void caretAt(BaseItem &item, qsizetype offset)
    {
        controller->selection().set(item, offset, item, offset);
        controller->addNotch(NotchKind::click);
        settle();
    }
    // Undoes the last edit and waits for its layout.
    void undo()
    {
        controller->undo();
        settle();
    }
};

void copyFiftyPages(benchmark::State &state)
{
    ClipboardDocument doc;
    doc.selectFiftyPages();
    for (auto _ : state)
        doc.controller->clipboard().doCopy();
    const std::optional<int> size = doc.controller->clipboard().pasteSize();
    if (!size || *size < 500)
        state.SkipWithError("the copy holds too few items");
    state.counters["items"] = double(size.value_or(0));
    state.counters["pages"] = double(doc.pageCount());
}
BENCHMARK(copyFiftyPages)->Unit(benchmark::kMillisecond)->Iterations(20);

void pasteFiftyPagesAtPageSixty(benchmark::State &state)
{
    ClipboardDocument doc;
    doc.selectFiftyPages();
    doc.controller->clipboard().doCopy();
    BaseItem &target = doc.paragraphOnPage(59);
    const int pagesBefore = doc.pageCount();
    int pagesAfter = 0;
    for (auto _ : state) {
        doc.caretAt(target, 0);
        const auto start = Clock::now();
        doc.controller->clipboard().doPaste();
        doc.settle();
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        pagesAfter = doc.pageCount();
        doc.undo();
    }
    if (pagesAfter <= pagesBefore + 40)
        state.SkipWithError("the pasted pages did not arrive");
    state.counters["items"] = double(doc.controller->clipboard().pasteSize().value_or(0));
    state.counters["pages_after"] = pagesAfter;
}
BENCHMARK(pasteFiftyPagesAtPageSixty)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// One correction of the format assistant over the whole script per iteration (the argument picks it).
void bulkTransform(benchmark::State &state)
{
    bool BulkTransformOptions::*const options[] = {
        &BulkTransformOptions::intExt,          &BulkTransformOptions::fixDoubleSpaces,
        &BulkTransformOptions::deleteTrailing,  &BulkTransformOptions::uppercasedSceneCharacter,
        &BulkTransformOptions::uppercasedSceneCharacterDialog, &BulkTransformOptions::deleteEmpty,
        &BulkTransformOptions::fixDot,          &BulkTransformOptions::fixColon,
    };
    ClipboardDocument doc(true);
    BulkTransformOptions chosen;
    chosen.*options[state.range(0)] = true;
    doc.caretAt(doc.paragraphOnPage(4), 0);
    int changes = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        changes = doc.controller->insertion().bulkTransform(chosen);
        doc.settle();
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        if (changes > 0)
            doc.undo();
    }
    state.counters["changes"] = changes;
}
BENCHMARK(bulkTransform)->DenseRange(0, 7)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
