#include "../BenchEditorDocument.h"

#include "Kit/KeyValueTable/DeleteableTextField.h"
#include "Kit/KeyValueTable/TableViewController.h"

#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/GenericKey.h"
#include "Model/GenericTable.h"
#include "Model/GenericValue.h"
#include "Model/Revision.h"

#include "ObjectStore/ObjectContext.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Two characters whose facts tables hold 100 values each, of 150 user keys of the category, and the
// facts editor of the first in a shown window, on the main queue's virtual time.
struct TableBench
{
    static constexpr int valuesPerTable = 100;

    BenchEditorDocument document{[] {
        BenchEditorSetup setup;
        setup.script = {7, 2, 4};
        return setup;
    }()};
    std::vector<GenericKey *> keys;
    GenericTable *tables[2] = {nullptr, nullptr};
    QWidget window;
    TableViewController *editor = new TableViewController(&window);

    TableBench()
    {
        ObjectContext &context = document.context();
        Revision &revision = document.controller->revision();
        for (int index = 0; index < 150; ++index)
            keys.push_back(newGenericKey(context, &revision, GenericCategory::facts,
                                         QStringLiteral("Key %1").arg(index, 3, 10, QLatin1Char('0')), true));
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
        for (GenericTable *&table : tables) {
            table = newCharakter(context, &revision)->facts();
            for (int index = 0; index < valuesPerTable; ++index) {
                GenericValue *value = newGenericValue(context, &revision, QStringLiteral("Value %1").arg(index),
                                                      keys[std::size_t(index)], table);
                value->setCreatedAt(start.addSecs(index));
            }
        }
        window.resize(500, 2800);
        editor->setGeometry(0, 0, 500, 2800);
        editor->setup(document.session->packageManager(), *document.controller, QStringLiteral("Facts"), 120, 10, {},
                      QStringLiteral("Manage Facts"), nullptr);
        editor->set(tables[0], {});
        window.show();
        settle();
    }
    // The queue's passes (the dispatcher's, the editor's tab order) and the rest of the event loop's pass:
    // the layouts, the painting, the old rows deleted.
    void settle()
    {
        document.queue->advance(20);
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
};

// The editor turning from one character's facts to the other's: all 100 rows made anew, with their
// bindings, the 100 old ones deleted, the pull-down and the tab order rebuilt.
void BM_KeyValueTableShows100NewRows(benchmark::State &state)
{
    TableBench bench;
    int shown = 0;
    for (auto _ : state) {
        shown = 1 - shown;
        bench.editor->set(bench.tables[shown], {});
        bench.settle();
    }
    if (bench.editor->fields().size() != std::size_t(TableBench::valuesPerTable))
        state.SkipWithError("the table did not show its 100 rows");
}
BENCHMARK(BM_KeyValueTableShows100NewRows)->Unit(benchmark::kMillisecond);

// One value added to the 100 of the table on show, then deleted again, each followed through the store's
// change notification to the rebuilt rows (the new row focused), the pull-down and the tab order.
void BM_KeyValueTableInsertionOrDeletionBeside100Rows(benchmark::State &state)
{
    TableBench bench;
    ObjectContext &context = bench.document.context();
    Revision &revision = bench.document.controller->revision();
    GenericValue *added = nullptr;
    for (auto _ : state) {
        if (added) {
            context.deleteObject(std::exchange(added, nullptr));
        } else {
            added = newGenericValue(context, &revision, QString(), bench.keys.back(), bench.tables[0]);
        }
        bench.settle();
    }
    const std::size_t expected = TableBench::valuesPerTable + (added ? 1 : 0);
    if (bench.editor->fields().size() != expected)
        state.SkipWithError("the rows did not follow the table");
}
BENCHMARK(BM_KeyValueTableInsertionOrDeletionBeside100Rows)->Unit(benchmark::kMillisecond);

} // namespace
