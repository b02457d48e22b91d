/*
 * Measures how long the help viewer takes to put visible results on screen, in three situations:
 * opening the manual at a section, typing the last letter of a word into a warmed-up viewer, and
 * typing a first letter just after opening. A paint counter installed as an event filter sees the
 * view repaint, and a settle helper runs the event loop until a condition on that counter holds.
 * The time from a steady clock is handed to the library by hand, so checks made afterwards and the
 * viewer's destruction stay out of it. The two search benchmarks build their long manual from
 * generated text, whose hit count is known in advance.
 */
#include "CQMacHelpViewerController.h"
#include "ManualMaker.h"
#include "StorvaneTestPaths.h"

#include "BenchPaintCounter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QAbstractScrollArea>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfPageRenderer>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

// Limits every wait in these benchmarks, and is also the full length of the warm-up in the
// keystroke benchmark, so changing it changes both.
constexpr int manualBenchTimeoutMs = 10000;

// Runs the event loop until `done` holds; false when it did not within the timeout.
template<typename Done>
bool manualBenchSettle(Done done)
{
    QElapsedTimer waited;
    waited.start();
    // The condition is tested before the clock, so one that already holds succeeds without running
    // any events.
    while (!done()) {
        if (waited.elapsed() > manualBenchTimeoutMs)
            return false;
        // Short slices of at most 5 ms keep the condition tested often, so little waiting is added
        // to the measured time.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A manual of some 200 pages: 40 chapters of 5 sections, each a few paragraphs long, the word
// "sociogram" once per section.
QString manualBenchLongText()
{
    static const QStringList words{u"scene"_s,     u"character"_s, u"the"_s,   u"page"_s,    u"revision"_s,
                                   u"outline"_s,   u"dialogue"_s,  u"and"_s,   u"location"_s, u"prop"_s,
                                   u"a"_s,         u"script"_s,    u"story"_s, u"card"_s,    u"board"_s,
                                   u"report"_s,    u"of"_s,        u"with"_s,  u"draft"_s,   u"heading"_s};
    QString text;
    int next = 0;
    for (int chapter = 1; chapter <= 40; ++chapter) {
        // Both %1 markers are filled by the single arg call.
        text += u"# Chapter %1 Topic %1\n"_s.arg(chapter);
        for (int section = 1; section <= 5; ++section) {
            // Chapter 3, section 2 gives "## 3.2 Part 2 of topic 3".
            text += u"## %1.%2 Part %2 of topic %1\n"_s.arg(chapter).arg(section);
            for (int paragraph = 0; paragraph < 4; ++paragraph) {
                QStringList sentence;
                // Because next grows along with word, the index moves by 8 each time, modulo 20:
                // the first paragraph starts 0, 8, 16, 4, 12 and then repeats. The text is the
                // same on every run.
                for (int word = 0; word < 90; ++word)
                    sentence << words[(next++ * 7 + word) % words.size()];
                // Replaces one word in the third of four paragraphs, giving 40 × 5 = 200
                // occurrences, the number the search benchmark checks for.
                if (paragraph == 2)
                    sentence[40] = u"sociogram"_s;
                text += sentence.join(u' ') + u".\n\n"_s;
            }
        }
    }
    return text;
}

} // namespace

// Help ▸ a pane's help: a new viewer window opens the bundled manual at the Cast section, until the
// section's page has been rendered and painted in the view.
static void BM_ManualOpenAtSectionToPaintedPage(benchmark::State &state)
{
    const QString folder = STORVANE_MANUAL_DIR;
    for (auto _ : state) {
        // Started before the viewer is constructed, so building the window is part of the result.
        const auto started = std::chrono::steady_clock::now();
        CQMacHelpViewerController viewer;
        viewer.resize(1000, 720);
        if (!viewer.pdfView()) {
            state.SkipWithError(qPrintable(viewer.pagesProblem()));
            break;
        }
        auto *renderer = viewer.pdfView()->scrollArea().findChild<QPdfPageRenderer *>();
        if (!renderer) {
            state.SkipWithError("the PDF view has no page renderer to watch");
            break;
        }
        BenchPaintCounter paints;
        viewer.pdfView()->scrollArea().viewport()->installEventFilter(&paints);
        // No page matches -1, so renders reported while the manual is still opening are ignored
        // until the target is known.
        int target = -1;
        bool rendered = false;
        int paintsAtRender = 0;
        // Remembers the paint count at the target page's first render. A paint that came earlier
        // cannot have shown the finished page.
        QObject::connect(renderer, &QPdfPageRenderer::pageRendered, &viewer, [&](int page) {
            if (page == target && !rendered) {
                rendered = true;
                paintsAtRender = paints.paints;
            }
        });
        viewer.openWithHelpURL(folder, u"AnalyzeCast"_s);
        target = viewer.pdfView()->pageNavigator()->currentPage();
        // Page 0 is the start of the manual, so landing there counts as not having reached the
        // section.
        if (!viewer.pdfDocument() || target <= 0) {
            state.SkipWithError("the manual did not open at the Cast section");
            break;
        }
        // With 3 paints counted when the page was rendered, the wait ends at the fourth.
        if (!manualBenchSettle([&] { return rendered && paints.paints > paintsAtRender; })) {
            state.SkipWithError("the section's page was not painted");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
}
BENCHMARK(BM_ManualOpenAtSectionToPaintedPage)->UseManualTime()->Unit(benchmark::kMillisecond);

// One keystroke in the search field over a 200-page manual, until the hit list has been painted.
static void BM_ManualSearchKeystrokeToPaintedHits(benchmark::State &state)
{
    QTemporaryDir folder;
    const ManualMaker::Manual manual = ManualMaker::make(ManualMaker::parse(manualBenchLongText()));
    if (!manual.error.isEmpty() || !ManualMaker::write(manual, folder.path()).isEmpty()) {
        state.SkipWithError("the long manual could not be made");
        return;
    }
    CQMacHelpViewerController viewer;
    viewer.resize(1000, 720);
    viewer.openWithHelpURL(folder.path());
    if (!viewer.pdfDocument() || viewer.pdfDocument()->pageCount() < 200) {
        state.SkipWithError("the long manual has fewer than 200 pages");
        return;
    }
    state.counters["pages"] = viewer.pdfDocument()->pageCount();
    // The condition never holds, so this always runs for the whole timeout, untimed, and its false
    // result is expected.
    manualBenchSettle([] { return false; }); // lets the first pages render
    QTreeView &list = viewer.tableOfContents();
    BenchPaintCounter paints;
    list.viewport()->installEventFilter(&paints);
    for (auto _ : state) {
        // Puts back the eight-letter prefix for every iteration, so that the M completes the word
        // each time. Pending events are run and the counter cleared before the clock starts, which
        // keeps paints handled there from ending the wait early.
        viewer.searchField().setText(u"sociogra"_s);
        QCoreApplication::processEvents();
        paints.paints = 0;
        const auto started = std::chrono::steady_clock::now();
        QTest::keyClick(&viewer.searchField(), Qt::Key_M);
        if (!manualBenchSettle([&] { return paints.paints > 0; })) {
            state.SkipWithError("the hit list was not painted");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        // Checked after the time is recorded: the key must have reached the field, and the list
        // must hold one row per section.
        if (viewer.searchField().text() != u"sociogram"_s || viewer.tableOfContentsModel().rowCount() != 200) {
            state.SkipWithError("the search did not list the 200 hits");
            break;
        }
    }
}
BENCHMARK(BM_ManualSearchKeystrokeToPaintedHits)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first keystroke right after the 200-page manual opened, before the viewer has read the pages'
// texts ahead: the keystroke reads them all. (Typing within a moment of opening is the worst case.)
static void BM_ManualFirstSearchRightAfterOpening(benchmark::State &state)
{
    QTemporaryDir folder;
    const ManualMaker::Manual manual = ManualMaker::make(ManualMaker::parse(manualBenchLongText()));
    if (!manual.error.isEmpty() || !ManualMaker::write(manual, folder.path()).isEmpty()) {
        state.SkipWithError("the long manual could not be made");
        return;
    }
    for (auto _ : state) {
        // A new viewer for each iteration, with no settling after it opens; reusing one would give
        // it time to read the texts ahead and would measure a warm search.
        CQMacHelpViewerController viewer;
        viewer.resize(1000, 720);
        viewer.openWithHelpURL(folder.path());
        if (!viewer.pdfDocument() || viewer.pdfDocument()->pageCount() < 200) {
            state.SkipWithError("the long manual has fewer than 200 pages");
            break;
        }
        // Installed after opening, so paints of the list during opening are not counted.
        BenchPaintCounter paints;
        viewer.tableOfContents().viewport()->installEventFilter(&paints);
        const auto started = std::chrono::steady_clock::now();
        QTest::keyClick(&viewer.searchField(), Qt::Key_S);
        if (!manualBenchSettle([&] { return paints.paints > 0; })) {
            state.SkipWithError("the hit list was not painted");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        // A single letter has no precomputed hit count, so any non-empty list is accepted.
        if (viewer.tableOfContentsModel().rowCount() == 0) {
            state.SkipWithError("the search found nothing");
            break;
        }
    }
}
BENCHMARK(BM_ManualFirstSearchRightAfterOpening)->UseManualTime()->Unit(benchmark::kMillisecond);
