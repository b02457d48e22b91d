/*
 * Measures a list widget end to end, driving a real delegate over a real document model. Each
 * benchmark builds a fixture that fills the document, shows the list and paints it once, so that
 * the loop starts from a settled list. An iteration then makes one edit, advances the document's
 * queue by hand and repaints the table, and the element count is checked after the loop.
 */
#include "BenchEditorDocument.h"

#include "Kit/Lists/DefaultListViewRow.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Lists/SVTableView.h"

#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Model/Charakter.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Selection/SelectionObjects.h"

#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>

// A list of 2,000 characters in a shown window over a generated screenplay: one change of a character
// rebuilding the list (the change posted, the dispatcher's flush, the fetch, filter and sort, the
// table's reload and the painting of the rows in sight), and one keystroke in its search (filter, sort,
// reload, painting).

namespace {

class CharacterList final : public ListViewDelegate<Charakter>
{
public:
    using ListViewDelegate<Charakter>::ListViewDelegate;

    // The row type made here is the one reuse() casts to without a check, so the two must change
    // together.
    std::shared_ptr<ListRowView> view(ListView<Charakter> &, Charakter *element, QSizeF, int) override
    {
        return std::make_shared<DefaultListViewRow<Charakter>>(*this, element, false);
    }
    void reuse(ListRowView &row, Charakter *element, int) override
    {
        static_cast<DefaultListViewRow<Charakter> &>(row).reuse(element);
    }
    SelectionObjectsKind selectionObjectsKind() override { return SelectionObjectsKind::character; }
    bool isSmaller(Charakter *element, Charakter *than) override { return element->name() < than->name(); }
    bool shouldBeShown(Charakter *element, const QString &string) override
    {
        // A search of blanks only counts as empty and shows everyone. Otherwise the trimmed text
        // may stand anywhere in the name: "1" keeps PERSON 07919 and drops PERSON 03743.
        return string.trimmed().isEmpty() || element->name().contains(string.trimmed(), Qt::CaseInsensitive);
    }
    QString labelValue(Charakter *element) override { return element->name(); }
    std::optional<QColor> circleColor(Charakter *) override { return QColor(0x40, 0x90, 0xe0); }
    std::vector<ListViewDelegateAttribute> with() override { return {ListViewDelegateAttribute::filter}; }
    void beforeSorting() override { ++sorts; }

    // Raised once before each sort, which lets the rebuild benchmark count rebuilds without
    // looking into the list.
    int sorts = 0;
};

struct ListBench
{
    ListBench()
        : document([] {
              // Built in a lambda called on the spot, because the setup must be complete before
              // the document member is constructed from it.
              BenchEditorSetup setup;
              setup.script = ScriptOptions{7, 10, 12};
              setup.addToScript = [](ObjectContext &, Revision &revision, BaseItem &) {
                  // 10007 is prime, so the 2,000 numbers are distinct and come out of order: 0,
                  // 7919, 5831, 3743. Padding to five digits makes text order equal number order.
                  for (int i = 0; i < 2000; ++i)
                      Charakter::create(&revision)->setName(QStringLiteral("PERSON %1").arg(i * 7919 % 10007, 5, 10, QLatin1Char('0')));
              };
              return setup;
          }())
    {
        selection.activate();
        auto delegate = std::make_unique<CharacterList>(*document.controller, document.session->packageManager(), &selection);
        list = std::make_unique<ListView<Charakter>>(false, false, QSizeF(280, 600), std::move(delegate));
        list->show();
        document.queue->advance(10);
        list->tableView->viewport()->repaint();
    }

    // Declaration order matters: the list goes first on destruction, before the selection and
    // document its delegate was given.
    BenchQuietStdout quiet;
    BenchEditorDocument document;
    SelectionObjects selection;
    std::unique_ptr<ListView<Charakter>> list;
};

void BM_ListRebuildAfterAChangeOf2000Characters(benchmark::State &state)
{
    ListBench bench;
    Charakter *changed = bench.list->rows()[1000];
    const QString name = changed->name();
    ObjectContext &context = bench.document.context();
    int round = 0;
    for (auto _ : state) {
        // Odd rounds add the suffix and even rounds take it off, so every iteration is a real
        // change of name.
        changed->setName(name + (++round % 2 ? QStringLiteral(" X") : QString()));
        context.processPendingChanges();
        bench.document.queue->advance(2);
        // repaint() paints at once, which keeps the painting inside the timed iteration.
        bench.list->tableView->viewport()->repaint();
    }
    if (bench.list->numberOfElements() < 2000)
        state.SkipWithError("the list does not show its 2,000 characters");
    // One rebuild per change.
    state.counters["rebuilds"] = benchmark::Counter(static_cast<CharacterList &>(bench.list->delegate()).sorts,
                                                    benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ListRebuildAfterAChangeOf2000Characters)->Unit(benchmark::kMillisecond);

void BM_ListKeystrokeInTheSearchOf2000Characters(benchmark::State &state)
{
    ListBench bench;
    int round = 0;
    for (auto _ : state) {
        // Typing "1" into an empty search, then deleting it again.
        bench.list->filter->setText(++round % 2 ? QStringLiteral("1") : QString());
        bench.document.queue->advance(1);
        bench.list->tableView->viewport()->repaint();
    }
    // An odd number of iterations leaves "1" in the search, so the check is on the fetched data,
    // not the filtered rows.
    if (bench.list->rawData.size() < 2000)
        state.SkipWithError("the list did not fetch its 2,000 characters");
}
BENCHMARK(BM_ListKeystrokeInTheSearchOf2000Characters)->Unit(benchmark::kMillisecond);

} // namespace
