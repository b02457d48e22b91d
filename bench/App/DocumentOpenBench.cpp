#include "BenchSilentToolbar.h"
#include "Shell/Document/Document.h"
#include "Kit/Window/SVWindow.h"
#include "Kit/Panes/WindowToolbar.h"

#include "SavedScreenplay.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include "Editor/EditorController.h"
#include "Model/Card.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Package/PackageEnvironment.h"
#include "Package/PackageLocations.h"
#include "Package/PackageMetadata.h"

#include "Foundation/KeyedArchive.h"
#include "Foundation/MainQueue.h"

#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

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

// The screenplay of makePackage copied into `revisions` revisions (each a full copy, as a production's
// colour rounds are), saved at the URL with the last revision as the one its window shows, as the
// application records a new revision; an error message, or empty.
QString makePackageWithRevisions(const QString &url, int revisions)
{
    qint64 lastVersion = 0;
    const QString failure = SavedScreenplay::save(url, [revisions, &lastVersion](ObjectContext &context, Revision &revision, BaseItem &root) {
        generateScript(context, &revision, &root, ScriptOptions{7, 120, 12});
        for (int i = 0; i < 300; ++i)
            newCharakter(context, &revision)->setName(QStringLiteral("CHARACTER %1").arg(i));
        Revision *last = &revision;
        for (int i = 1; i < revisions && last; ++i) {
            auto copied = last->copyToNewRevision(QSizeF(612, 792));
            last = copied.ok() ? copied.value() : nullptr;
        }
        lastVersion = last ? last->version() : 0;
    });
    if (!failure.isEmpty())
        return failure;
    if (lastVersion == 0)
        return QStringLiteral("the revisions could not be made");
    QFile metadata(PackageLocations::metadataUrl(url));
    if (!metadata.open(QIODevice::ReadOnly))
        return QStringLiteral("the metadata could not be read");
    ArchiveMap entries = PackageMetadata::dictionaryFrom(metadata.readAll());
    metadata.close();
    entries.insert(PackageMetadata::revisionVersionKey, ArchiveValue(lastVersion));
    if (!metadata.open(QIODevice::WriteOnly | QIODevice::Truncate) || metadata.write(KeyedArchive::encode(entries)) < 0)
        return QStringLiteral("the metadata could not be written");
    return {};
}

qint64 documentOpenStatusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').front().toLongLong();
    return 0;
}

// Every item of the shown revision and its text read, as the first layout reads them; answers the
// number of characters, 0 when the window shows no revision.
std::size_t readShownRevision(Document &document)
{
    ObjectContext *context = document.packageManager().objectContext();
    Revision *shown = context ? Revision::last(*context) : nullptr;
    if (!shown || !shown->root())
        return 0;
    std::size_t characters = 0;
    shown->root()->forSelfAndEachDescendant([&](BaseItem &item) {
        if (const Text *text = item.text())
            if (const AttributedString *string = text->storedAttributedString())
                characters += std::size_t(string->string().size());
    });
    return characters;
}

// From reading a package of a 120-page screenplay with 5, 10 or 20 revisions to the shown main window
// with every item of the shown (last) revision read. Budget: 150 ms each, the same within 20 % whatever
// the number of revisions. Counters: what the read added to the process's resident memory at its peak
// (addedMB; budget 40 MB) and the process's peak (peakMB, the application and its fixtures included).
void BM_DocumentReadRevisionsToShownWindow(benchmark::State &state)
{
    MainQueueTestDriver queue;
    SavedScreenplay::installIdleEditingEnvironment();
    Document::Environment environment;
    environment.makeToolbar = [](QMainWindow &, Document &) { return std::make_unique<BenchSilentToolbar>(); };
    Document::setEnvironment(environment);

    QTemporaryDir folder;
    const QString url = folder.filePath(QStringLiteral("Revisions.storvane"));
    if (const QString failure = makePackageWithRevisions(url, int(state.range(0))); !failure.isEmpty()) {
        state.SkipWithError(qPrintable(failure));
        return;
    }
    qint64 before = 0;
    qint64 peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        if (QFile clear(QStringLiteral("/proc/self/clear_refs")); clear.open(QIODevice::WriteOnly))
            clear.write("5");
        before = documentOpenStatusKilobytes("VmRSS:");
        state.ResumeTiming();
        auto read = Document::read(url);
        if (!read.ok()) {
            state.SkipWithError(qPrintable(read.error().message()));
            break;
        }
        Document &document = *read.value();
        document.showWindow();
        queue.advance(3);
        if (readShownRevision(document) == 0)
            state.SkipWithError("the window shows no revision with text");
        state.PauseTiming();
        peak = documentOpenStatusKilobytes("VmHWM:");
        if (!document.mainEditorController()
            || &document.mainEditorController()->revision() != Revision::last(*document.packageManager().objectContext()))
            state.SkipWithError("the window does not show the last revision");
        document.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        queue.advance(1000);
        state.ResumeTiming();
    }
    state.counters["peakMB"] = double(peak) / 1024.0;
    state.counters["addedMB"] = double(peak - before) / 1024.0;
    Document::setEnvironment({});
    PackageEnvironment::setCurrent({});
}
BENCHMARK(BM_DocumentReadRevisionsToShownWindow)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
