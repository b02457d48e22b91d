#include "BenchSilentToolbar.h"
#include "Shell/Document/Document.h"
#include "Kit/Window/SVWindow.h"
#include "Kit/Panes/WindowToolbar.h"

#include "SavedScreenplay.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include "Model/Card.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Package/PackageEnvironment.h"

#include "Foundation/MainQueue.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A generated 120-page screenplay with 300 characters and 200 cards on one board, saved at the URL; an
// error message, or empty.
QString makePackage(const QString &url)
{
    return SavedScreenplay::save(url, [](ObjectContext &context, Revision &revision, BaseItem &root) {
        generateScript(context, &revision, &root, ScriptOptions{7, 120, 12});
        for (int i = 0; i < 300; ++i)
            newCharakter(context, &revision)->setName(QStringLiteral("CHARACTER %1").arg(i));
        IdeaCollection *board = newIdeaCollection(context, &revision, QStringLiteral("Board"), 0);
        for (int i = 0; i < 200; ++i) {
            NewCard card;
            card.title = QStringLiteral("Card %1").arg(i);
            card.ideaCollection = board;
            card.x = 40 * (i % 20);
            card.y = 60 * (i / 20);
            card.cardContent = newCardContent(context, &revision, QStringLiteral("What happens in card %1.").arg(i));
            newCard(context, &revision, card);
        }
    });
}

// From reading the package to the shown main window with the Write pane, the set-up's dispatcher passes
// run (spinner, undo reset). The editor's first layout is not part of the window set-up. Closing the
// document is not timed.
void BM_DocumentReadToShownWindow(benchmark::State &state)
{
    MainQueueTestDriver queue;
    SavedScreenplay::installIdleEditingEnvironment();
    Document::Environment environment;
    environment.makeToolbar = [](QMainWindow &, Document &) { return std::make_unique<BenchSilentToolbar>(); };
    Document::setEnvironment(environment);

    QTemporaryDir folder;
    const QString url = folder.filePath(QStringLiteral("Open.storvane"));
    if (const QString failure = makePackage(url); !failure.isEmpty()) {
        state.SkipWithError(qPrintable(failure));
        return;
    }
    for (auto _ : state) {
        auto read = Document::read(url);
        if (!read.ok()) {
            state.SkipWithError(qPrintable(read.error().message()));
            break;
        }
        Document &document = *read.value();
        document.showWindow();
        queue.advance(3);
        benchmark::DoNotOptimize(document.mainWindow()->isVisible());

        state.PauseTiming();
        document.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        queue.advance(1000);
        state.ResumeTiming();
    }
    Document::setEnvironment({});
    PackageEnvironment::setCurrent({});
}
BENCHMARK(BM_DocumentReadToShownWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
