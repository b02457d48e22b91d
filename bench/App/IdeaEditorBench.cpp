#include "BenchPaintCounter.h"

#include "Storvane/Panes/CreativeCorner/IdeaEditor/IdeaEditorTestSupport.h"

#include "Kit/LocalUndo/TextViewLocalUndo.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextCursor>

#include <benchmark/benchmark.h>

namespace {

using namespace IdeaEditorTesting;

// The board "Plot" of 200 cards (a title card and a picture in every ten, the rest text cards) beside
// the idea editor, shown in a window; the board's and the editor's paints are counted.
struct IdeaEditorBenchBoard
{
    EditorWorld w;
    BenchPaintCounter boardPaints;
    BenchPaintCounter formPaints;
    std::vector<Card *> cards;

    IdeaEditorBenchBoard()
    {
        for (int i = 0; i < 200; ++i) {
            const CardKind kind = i % 10 == 3 ? CardKind::title : i % 10 == 7 ? CardKind::image : CardKind::vanilla;
            cards.push_back(w.card({kind, QStringLiteral("Card %1: the market at dawn").arg(i + 1),
                                    (i % 20) * 240.0 - 2280, (i / 20) * 190.0 - 850, 200, 150}));
        }
        w.open();
        w.ideaView().viewport()->installEventFilter(&boardPaints);
        w.editor->innerView->installEventFilter(&formPaints);
        QCoreApplication::processEvents();
    }
};

// One keystroke in the text of two selected text cards: the text view takes it and both cards' layers
// are laid out again with the typed text, up to the board's and the form's paint.
void BM_IdeaEditorKeystrokePreview(benchmark::State &state)
{
    IdeaEditorBenchBoard bench;
    EditorWorld &w = bench.w;
    Card *first = bench.cards[0];
    Card *second = bench.cards[1];
    w.select(SelectionObjectsKind::ideaCard, {first, second}, 1);
    AttributedPlaceholderedTextView *view = w.editor->controls().text;
    if (!view) {
        state.SkipWithError("the text card form is not shown");
        return;
    }
    view->setFocus(Qt::OtherFocusReason);
    view->moveCursor(QTextCursor::End);
    const int boardBefore = bench.boardPaints.paints;
    const QString stored = first->cardContent()->text();
    int typed = 0;
    for (auto _ : state) {
        const bool erase = typed % 40 == 39;
        QKeyEvent press(QEvent::KeyPress, erase ? Qt::Key_Backspace : Qt::Key_A, Qt::NoModifier,
                        erase ? QString() : QStringLiteral("a"));
        QCoreApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, erase ? Qt::Key_Backspace : Qt::Key_A, Qt::NoModifier,
                          erase ? QString() : QStringLiteral("a"));
        QCoreApplication::sendEvent(view, &release);
        w.settle();
        w.ideaView().viewport()->repaint();
        view->viewport()->repaint();
        ++typed;
    }
    auto *layer = dynamic_cast<CardLayer *>(w.ideaView().cardViewOf(second));
    const bool previewed = layer && layer->bodyText().attString()
                           && layer->bodyText().attString()->string() == view->toPlainText();
    if (!previewed || first->cardContent()->text() != stored || bench.boardPaints.paints - boardBefore < typed)
        state.SkipWithError("the typing was not previewed on the board, or the model changed while typing");
}
BENCHMARK(BM_IdeaEditorKeystrokePreview)->Unit(benchmark::kMillisecond);

// Selecting another text card until its form shows the card's values, painted.
void BM_IdeaEditorSwitchCard(benchmark::State &state)
{
    IdeaEditorBenchBoard bench;
    EditorWorld &w = bench.w;
    Card *cards[] = {bench.cards[0], bench.cards[1]};
    w.select(SelectionObjectsKind::ideaCard, {cards[0]}, 1);
    int index = 0;
    bool filled = true;
    const int formBefore = bench.formPaints.paints;
    for (auto _ : state) {
        index = 1 - index;
        w.selection().select(SelectionObjectsCategory::select, SelectionObjectsKind::ideaCard,
                             std::optional<SelectedObject>(static_cast<ManagedObject *>(cards[index])), true);
        // The posted part of the layout (the focus chain) runs too.
        w.settle();
        w.editor->innerView->repaint();
        QLineEdit *title = w.editor->controls().title;
        filled = filled && title && title->text() == cards[index]->title();
    }
    if (!filled || bench.formPaints.paints - formBefore < int(state.iterations()))
        state.SkipWithError("the form did not show the selected card");
}
BENCHMARK(BM_IdeaEditorSwitchCard)->Unit(benchmark::kMillisecond);

} // namespace
