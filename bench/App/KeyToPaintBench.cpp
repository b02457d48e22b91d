// Key to paint in the real document window: a generated Fountain screenplay of 120 or 1,000 pages (and
// of 4,000 for the keys that change the tree's shape, Return and the join) is imported as the
// application imports one (Document::makeNew with the file), its window shown offscreen with the Write
// pane (outline, editor, inspector) and the toolbar band, and the layout left to finish.
// The caret stands at the end of an action paragraph on the middle page. Each iteration is one key:
// from sending it to the editor until the end of the first page paint that covers what the key changed
// (the typed letter; the place of the erased one; the line of the new paragraph, Return set to put the
// next paragraph at once), the main queue on the clock, so the dispatcher's delays are in the numbers. A
// key whose paint does not come within a second fails the run. Between keys the window settles untimed.
// Backspace erases a letter typed untimed before it, and a new paragraph is joined again by an untimed
// Backspace (a join times that Backspace, after an untimed Return), so the script keeps its length.
#include "BenchPaintProbe.h"
#include "BenchDocument.h"

#include "Shell/Document/Document.h"
#include "Kit/Window/SVWindow.h"
#include "EditorView/EditorView.h"
#include "EditorView/PageView.h"
#include "Panes/Write/Writer.h"

#include "StorvaneCore/support/ScriptGenerator.h"

#include "Editor/EditingEnvironment.h"
#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStatistics.h"
#include "Model/BaseItem.h"
#include "Model/ItemType.h"
#include "Model/Page.h"
#include "Model/Root.h"
#include "Package/PackageEnvironment.h"

#include "Foundation/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr qint64 paintTimeoutMs = 1000;

// Runs the event loop until the dispatcher has been idle for two checks in a row, at most `limitMs`.
void settle(EditorController &controller, qint64 limitMs = 5000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    int idle = 0;
    while (idle < 2 && elapsed.elapsed() < limitMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        idle = controller.inExecution() ? 0 : idle + 1;
    }
    QApplication::processEvents();
}

class ShownScript
{
public:
    explicit ShownScript(int pages)
    {
        PackageEnvironment::setCurrent(editingEnvironment());
        Document::setEnvironment({});
        const QString file = m_folder.filePath(QStringLiteral("Generated.fountain"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) {
            m_failure = QStringLiteral("the script could not be written");
            return;
        }
        out.write(generateFountainScript(*makeBenchDocument().context, ScriptOptions{7, pages, 12}).toUtf8());
        out.close();
        Document::NewRequest request;
        request.importUrl = file;
        auto made = Document::makeNew(request);
        if (!made.ok()) {
            m_failure = made.error().message();
            return;
        }
        m_document = made.value();
        m_document->showWindow();
        SVWindow *window = m_document->mainWindow();
        QApplication::setActiveWindow(window);
        auto *writer = dynamic_cast<Writer *>(m_document->shownPane());
        m_view = writer && !writer->editorViews().empty() ? writer->editorViews().front() : nullptr;
        if (!m_view) {
            m_failure = QStringLiteral("the window shows no editor");
            return;
        }
        EditorController &controller = *m_document->mainEditorController();
        settle(controller, 120'000);
        if (!placeCaret(controller)) {
            m_failure = QStringLiteral("no action paragraph on the middle page");
            return;
        }
        m_view->setFocus(Qt::OtherFocusReason);
        m_view->centerCaretIfNotVisible();
        settle(controller);
        if (!m_view->hasFocus())
            m_failure = QStringLiteral("the editor has no keyboard focus");
    }

    ~ShownScript()
    {
        if (m_document)
            m_document->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        Document::setEnvironment({});
        PackageEnvironment::setCurrent({});
    }

    const QString &failure() const { return m_failure; }
    EditorView &view() const { return *m_view; }
    EditorController &controller() const { return *m_document->mainEditorController(); }

private:
    // The end of the longest action paragraph that starts on the middle page.
    bool placeCaret(EditorController &controller)
    {
        const qint64 middle = qint64(controller.statistics().numberOfPages() / 2);
        BaseItem *chosen = nullptr;
        qsizetype longest = 0;
        controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (item.type() != ItemType::general)
                return;
            const qsizetype length = item.textString().value_or(QString()).size();
            if (length <= longest)
                return;
            const std::vector<PageRect> rects = controller.pageQueries().pageRectsFor(item);
            if (!rects.empty() && rects.front().page && rects.front().page->managedNumber() == middle) {
                chosen = &item;
                longest = length;
            }
        });
        if (!chosen)
            return false;
        controller.selecting().select(*chosen, longest, false);
        return true;
    }

    QTemporaryDir m_folder;
    Document *m_document = nullptr;
    EditorView *m_view = nullptr;
    QString m_failure;
};

void press(EditorView &view, Qt::Key key, const QString &text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&view, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&view, &up);
}

struct KeyOf
{
    Qt::Key key;
    QString text;
};

KeyOf keyOf(Stroke stroke)
{
    switch (stroke) {
    case Stroke::letter:
        return {Qt::Key_A, QStringLiteral("a")};
    case Stroke::backspace:
        return {Qt::Key_Backspace, QString()};
    case Stroke::enter:
        return {Qt::Key_Return, QStringLiteral("\r")};
    case Stroke::join:
        return {Qt::Key_Backspace, QString()};
    }
    return {Qt::Key_A, QStringLiteral("a")};
}

// One key and the wait for its paint: the time in ms, or none when the paint did not come.
std::optional<double> strokeToPaint(ShownScript &shown, BenchPaintProbe &probe, Stroke stroke)
{
    EditorView &view = shown.view();
    const std::optional<QRect> before = view.caretRectInView();
    if (!before)
        return std::nullopt;
    const KeyOf key = keyOf(stroke);
    const auto start = BenchPaintProbe::Clock::now();
    press(view, key.key, key.text);
    const auto painted = probe.waitFor([&view, stroke, before] { return changedArea(stroke, *before, view.caretRectInView()); },
                                       paintTimeoutMs);
    if (!painted)
        return std::nullopt;
    return std::chrono::duration<double, std::milli>(*painted - start).count();
}

// The insertor's "fast" preference for the object's lifetime: Return after a paragraph with text puts
// the next paragraph at once instead of opening the list of kinds, whose popover would cover the line.
class FastInsert
{
public:
    FastInsert() { UserDefaults::standard().setString(key, QStringLiteral("1")); }
    ~FastInsert() { UserDefaults::standard().remove(key); }
    FastInsert(const FastInsert &) = delete;
    FastInsert &operator=(const FastInsert &) = delete;

private:
    const QString key = QStringLiteral("fast");
};

void runKeyToPaint(benchmark::State &state, Stroke stroke)
{
    std::optional<FastInsert> fastInsert;
    if (stroke == Stroke::enter || stroke == Stroke::join)
        fastInsert.emplace();
    ShownScript shown(int(state.range(0)));
    if (!shown.failure().isEmpty()) {
        state.SkipWithError(qPrintable(shown.failure()));
        return;
    }
    EditorController &controller = shown.controller();
    BenchPaintProbe probe(shown.view());
    std::vector<double> samples;
    samples.reserve(std::size_t(state.max_iterations));
    for (auto _ : state) {
        if (stroke == Stroke::backspace) {
            if (!strokeToPaint(shown, probe, Stroke::letter)) {
                state.SkipWithError("the letter before the Backspace was not painted");
                break;
            }
            settle(controller);
        }
        if (stroke == Stroke::join) {
            if (!strokeToPaint(shown, probe, Stroke::enter)) {
                state.SkipWithError("the paragraph before the join was not painted");
                break;
            }
            settle(controller);
        }
        const std::optional<double> ms = strokeToPaint(shown, probe, stroke);
        if (!ms) {
            state.SkipWithError("a key's change was not painted within a second");
            break;
        }
        samples.push_back(*ms);
        state.SetIterationTime(*ms / 1000);
        settle(controller);
        if (stroke == Stroke::enter) {
            press(shown.view(), Qt::Key_Backspace, QString());
            settle(controller);
        }
    }
    reportLatencyPercentiles(state.counters, samples);
    state.counters["pages"] = double(controller.statistics().numberOfPages());
    state.counters["paints"] = probe.paints();
    // What the keys cost must not follow the length of the script: the editor keeps a widget for the
    // pages near sight only, and a key repaints the lines it changed, not its page.
    int pageWidgets = 0;
    for (QWidget *child : shown.view().findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        pageWidgets += dynamic_cast<PageView *>(child) ? 1 : 0;
    state.counters["page_widgets"] = pageWidgets;
    state.counters["widest_paint_px"] = double(probe.widestPaint());
}

void BM_KeyToPaintLetter(benchmark::State &state)
{
    runKeyToPaint(state, Stroke::letter);
}
BENCHMARK(BM_KeyToPaintLetter)->ArgName("pages")->Arg(120)->Arg(1000)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_KeyToPaintBackspace(benchmark::State &state)
{
    runKeyToPaint(state, Stroke::backspace);
}
BENCHMARK(BM_KeyToPaintBackspace)->ArgName("pages")->Arg(120)->Arg(1000)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_KeyToPaintEnter(benchmark::State &state)
{
    runKeyToPaint(state, Stroke::enter);
}
BENCHMARK(BM_KeyToPaintEnter)->ArgName("pages")->Arg(120)->Arg(1000)->Arg(4000)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

// Backspace at the start of a new empty paragraph (made untimed by Return), joining it to the one before:
// the paragraph leaves the tree and everything after it moves up.
void BM_KeyToPaintJoin(benchmark::State &state)
{
    runKeyToPaint(state, Stroke::join);
}
BENCHMARK(BM_KeyToPaintJoin)->ArgName("pages")->Arg(120)->Arg(1000)->Arg(4000)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
