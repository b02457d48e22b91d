// Validating the Write pane's menu rows, as each opening of a menu does: a generated 120-page
// screenplay shown in its window with every page locked, every row's enabling rule, visibility rule and
// state refresher run through the window's validation. Opening the document is not timed.
#include "BenchSilentToolbar.h"
#include "Shell/Document/Document.h"
#include "Kit/Window/SVWindow.h"
#include "Kit/Menu/MenuManager.h"
#include "Kit/Panes/Pane.h"
#include "Kit/Panes/WindowToolbar.h"

#include "SavedScreenplay.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include "Editor/EditorController.h"
#include "Editor/EditorFind.h"
#include "Editor/EditorPageFrame.h"
#include "Editor/EditorStatistics.h"
#include "Package/PackageEnvironment.h"

#include "Foundation/MainQueue.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_ValidateWriteMenuRows(benchmark::State &state)
{
    MainQueueTestDriver queue;
    SavedScreenplay::installIdleEditingEnvironment();
    Document::Environment environment;
    environment.makeToolbar = [](QMainWindow &, Document &) { return std::make_unique<BenchSilentToolbar>(); };
    Document::setEnvironment(environment);

    QTemporaryDir folder;
    const QString url = folder.filePath(QStringLiteral("Menus.storvane"));
    const QString failure = SavedScreenplay::save(url, [](ObjectContext &context, Revision &revision, BaseItem &root) {
        // The saved package's layout cuts fewer pages than the generator aims at: about 120 come from this.
        generateScript(context, &revision, &root, ScriptOptions{7, 175, 12});
    });
    if (!failure.isEmpty()) {
        state.SkipWithError(qPrintable(failure));
        return;
    }
    auto read = Document::read(url);
    if (!read.ok()) {
        state.SkipWithError(qPrintable(read.error().message()));
        return;
    }
    Document &document = *read.value();
    document.showWindow();
    // The set-up's passes and the first layout.
    for (int pass = 0; pass < 10; ++pass) {
        queue.advance(100);
        QCoreApplication::processEvents();
    }
    SVWindow &window = *document.mainWindow();
    EditorController &controller = *document.mainEditorController();
    controller.pageFrame().lockPages();
    controller.find().goTo(60);
    queue.advance(100);
    QCoreApplication::processEvents();

    std::vector<MenuItemId> rows;
    if (const MenuManager *menus = MenuManager::existing(window)) {
        for (const auto &entry : menus->entries()) {
            if (entry->client.data() == static_cast<QObject *>(document.shownPane()))
                rows.push_back(entry->menuItem);
        }
    }
    if (rows.empty() || !controller.pageFrame().allPagesAreLocked()) {
        state.SkipWithError("the Write pane registered no rows, or the pages are not locked");
        return;
    }
    for (auto _ : state) {
        int enabled = 0;
        for (MenuItemId row : rows)
            enabled += window.validateMenuItem(row) ? 1 : 0;
        benchmark::DoNotOptimize(enabled);
    }
    state.counters["rows"] = double(rows.size());
    state.counters["pages"] = double(controller.statistics().numberOfPages());

    document.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    queue.advance(1000);
    Document::setEnvironment({});
    PackageEnvironment::setCurrent({});
}
BENCHMARK(BM_ValidateWriteMenuRows)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
