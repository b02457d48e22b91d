#include "Shell/Document/Document.h"
#include "Shell/Document/DocumentController.h"
#include "Shell/Document/StartWindow.h"

#include "Foundation/UserDefaults.h"

#include <QCborArray>
#include <QCborValue>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The launch's outside steps do nothing here; the templates and the start window are real.
class QuietLaunchServices final : public LaunchServices
{
public:
    void startReviewer() override {}
    void checkFirstLaunch(const QString &, const QString &) override {}
    void startHelp() override {}
    void checkAds() override {}
    void removeStaleWorkingCopies() override {}
    std::optional<QString> exampleUrl(const QString &) override { return std::nullopt; }
};

class NoPanel final : public FileChooser
{
public:
    void chooseFile(QWidget *, const Request &, Completion done) override { done(std::nullopt); }
};

// Ten recent packages, each with the one-page preview the start window shows.
void makeRecentPackages(const QTemporaryDir &folder, UserDefaults &defaults)
{
    QCborArray paths;
    for (int i = 0; i < 10; ++i) {
        const QString package = folder.filePath(QStringLiteral("Script %1.storvane").arg(i));
        QDir().mkpath(package + QStringLiteral("/assets"));
        QPdfWriter writer(package + QStringLiteral("/assets/portrait.pdf"));
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&writer);
        painter.drawText(QPointF(400, 400), QStringLiteral("INT. KITCHEN - DAY"));
        painter.end();
        paths.append(package);
    }
    defaults.setData(DocumentController::recentDocumentsKey, QCborValue(paths).toCbor());
}

// A launch starts with no document open, and with one open the controller shows no start window. A
// benchmark run before this one in the same process may leave an edited document behind, its close
// waiting on the Save question: those are closed here unsaved. Answers whether none is left.
bool closeDocumentsLeftOpen()
{
    const std::vector<Document *> open = Document::documents();
    for (Document *document : open) {
        document->close();
        if (QMessageBox *question = document->closeQuestion())
            question->button(QMessageBox::Discard)->click();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return Document::documents().empty();
}

} // namespace

// From the controller's creation to a painted start window with ten recent documents.
static void BM_LaunchToPaintedStartWindow(benchmark::State &state)
{
    if (!closeDocumentsLeftOpen()) {
        state.SkipWithError("a document left open by an earlier benchmark does not close");
        return;
    }
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    makeRecentPackages(folder, defaults);
    for (auto _ : state) {
        DocumentController::Options options;
        options.services = std::make_unique<QuietLaunchServices>();
        options.fileChooser = std::make_unique<NoPanel>();
        options.defaults = &defaults;
        DocumentController controller(std::move(options));
        controller.applicationWillFinishLaunching();
        controller.applicationDidFinishLaunching();
        const QPixmap painted = controller.chooserWindow()->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        if (controller.chooserWindow()->recentDocumentsPageChooser()->pages().size() != 10)
            state.SkipWithError("the start window does not show ten recent documents");
    }
}
BENCHMARK(BM_LaunchToPaintedStartWindow)->Unit(benchmark::kMillisecond);
