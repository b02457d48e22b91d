#include "Kit/LocalUndo/TextViewLocalUndo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

// 5,000 characters of prose in paragraphs of about 500.
QString fiveThousandCharacters()
{
    const QString sentence = QStringLiteral("She folds the letter twice and hides it under the loose board. ");
    QString text;
    while (text.size() < 5000) {
        text += sentence;
        if (text.size() % 500 < sentence.size())
            text += QLatin1Char('\n');
    }
    text.truncate(5000);
    return text;
}

enum class Caret { AtEnd, InTheMiddle };

void loadText(TextViewLocalUndo &view, const QString &text, Caret caret)
{
    view.setPlainText(text);
    view.document()->clearUndoRedoStacks();
    QTextCursor cursor(view.document());
    cursor.setPosition(caret == Caret::AtEnd ? text.size() : text.size() / 2);
    view.setTextCursor(cursor);
    QCoreApplication::processEvents();
}

// One typed character in a shown local-undo field: the key press and release, the text's relayout and
// undo record, and the repaint the event loop then does. The field is reloaded every few hundred
// keystrokes, outside the timing, so that it stays at about 5,000 characters.
void BM_LocalUndoKeystroke(benchmark::State &state)
{
    const Caret caret = state.range(0) == 0 ? Caret::AtEnd : Caret::InTheMiddle;
    const QString text = fiveThousandCharacters();
    TextViewLocalUndo view;
    view.resize(480, 360);
    view.show();
    loadText(view, text, caret);
    const int loadedCount = view.document()->characterCount();
    constexpr int keystrokesPerLoad = 200;
    int typed = 0;
    bool everyKeyTyped = true;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&view, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&view, &release);
        QCoreApplication::processEvents();
        if (++typed == keystrokesPerLoad) {
            state.PauseTiming();
            everyKeyTyped = everyKeyTyped && view.document()->characterCount() == loadedCount + typed;
            loadText(view, text, caret);
            typed = 0;
            state.ResumeTiming();
        }
    }
    everyKeyTyped = everyKeyTyped && view.document()->characterCount() == loadedCount + typed;
    if (!everyKeyTyped)
        state.SkipWithError("a keystroke did not type its character");
}
BENCHMARK(BM_LocalUndoKeystroke)->ArgName("middle")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
