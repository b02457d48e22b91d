/*
 * Checks the keyboard path in two stages. KeyBindings::commandFor turns a key event into a command
 * name ending in a colon, or into nothing, and EditingCommands::doCommand carries out such a name
 * on an EditingCommandTarget. A recording target takes the editor's place, so a test can compare
 * the calls and their order as one line of text. EditingCommands also remembers, outside the
 * target, whether the last command was cancelOperation:, and this decides what a second Escape
 * does.
 */
#include "support/QtTestRegistry.h"

#include "EditorView/EditingCommands.h"
#include "EditorView/KeyBindings.h"

#include <QKeyEvent>
#include <QTest>

namespace {

// Records every call of a command, in order, as one line.
class RecordingTarget final : public EditingCommandTarget
{
public:
    // Holds actions alone: the const questions below are answered without an entry, so expected
    // lines don't depend on how often they are asked.
    QStringList calls;
    // This and the next three are answers that a test sets before it calls doCommand. The defaults
    // describe a caret in the middle of ordinary text, in a window that is not zoomed, with no
    // completion that acts.
    bool atEndAnswer = false;
    bool insideTOCAnswer = false;
    bool zoomed = false;
    bool completionActs = false;

    void perform(ControllerOperation operation) override { calls << operationName(operation); }
    void insert(const QString &text) override
    {
        // A newline is written as a backslash and an n, so inserting a newline and a space reads
        // insert(\n ) and the record stays on one line.
        calls << QStringLiteral("insert(%1)").arg(QString(text).replace(QLatin1Char('\n'), QStringLiteral("\\n")));
    }
    bool atEnd() const override { return atEndAnswer; }
    bool insideTOC() const override { return insideTOCAnswer; }
    void showInsertor() override { calls << QStringLiteral("showInsertor"); }
    bool showPredictorOrNameCompletion() override
    {
        calls << QStringLiteral("completion");
        return completionActs;
    }
    bool windowIsZoomed() const override { return zoomed; }
    void toggleFullScreen() override { calls << QStringLiteral("toggleFullScreen"); }
    void forgetOriginalXPosition() override { calls << QStringLiteral("forgetX"); }
    void queueCenterCaret() override { calls << QStringLiteral("centercaret"); }
    void clearCompleteDeletion() override { calls << QStringLiteral("clearCompleteDeletion"); }
    void logUnknown(const QString &line) override { calls << QStringLiteral("log: ") + line; }

    QString line() const { return calls.join(QLatin1Char(' ')); }
};

} // namespace

class KeyBindingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before each test function and each data row. The flag outlives the
    // targets, so without the reset an Escape in one row would make the next row's Escape count as
    // the second in succession.
    void init() { EditingCommands::setLastSelectorWasCancelOperation(false); }

    void keysAskForTheirCommands_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("command");
        // Kept as ints because the column is an int; shift | ctrl then combines them as plain
        // bits, and the test converts the result back to Qt::KeyboardModifiers.
        const int none = Qt::NoModifier;
        const int shift = Qt::ShiftModifier;
        const int ctrl = Qt::ControlModifier;
        const int alt = Qt::AltModifier;
        QTest::newRow("Left") << int(Qt::Key_Left) << none << "moveLeft:";
        QTest::newRow("Right") << int(Qt::Key_Right) << none << "moveRight:";
        QTest::newRow("Ctrl+Left") << int(Qt::Key_Left) << ctrl << "moveWordLeft:";
        QTest::newRow("Ctrl+Right") << int(Qt::Key_Right) << ctrl << "moveWordRight:";
        QTest::newRow("Up") << int(Qt::Key_Up) << none << "moveUp:";
        QTest::newRow("Down") << int(Qt::Key_Down) << none << "moveDown:";
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << none << "pageUp:";
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << none << "pageDown:";
        // Home and End act on the line alone and on the document with Ctrl, while Ctrl with Up and
        // Down acts on the paragraph.
        QTest::newRow("Home") << int(Qt::Key_Home) << none << "moveToBeginningOfLine:";
        QTest::newRow("End") << int(Qt::Key_End) << none << "moveToEndOfLine:";
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << ctrl << "moveToBeginningOfDocument:";
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << ctrl << "moveToEndOfDocument:";
        QTest::newRow("Shift+Left") << int(Qt::Key_Left) << shift << "moveLeftAndModifySelection:";
        QTest::newRow("Shift+Right") << int(Qt::Key_Right) << shift << "moveRightAndModifySelection:";
        QTest::newRow("Shift+Ctrl+Left") << int(Qt::Key_Left) << (shift | ctrl) << "moveWordLeftAndModifySelection:";
        QTest::newRow("Shift+Ctrl+Right") << int(Qt::Key_Right) << (shift | ctrl) << "moveWordRightAndModifySelection:";
        QTest::newRow("Shift+Up") << int(Qt::Key_Up) << shift << "moveUpAndModifySelection:";
        QTest::newRow("Shift+Down") << int(Qt::Key_Down) << shift << "moveDownAndModifySelection:";
        QTest::newRow("Shift+Home") << int(Qt::Key_Home) << shift << "moveToBeginningOfLineAndModifySelection:";
        QTest::newRow("Shift+End") << int(Qt::Key_End) << shift << "moveToEndOfLineAndModifySelection:";
        QTest::newRow("Shift+Ctrl+Home") << int(Qt::Key_Home) << (shift | ctrl)
                                         << "moveToBeginningOfDocumentAndModifySelection:";
        QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << ctrl << "moveToBeginningOfParagraph:";
        QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << ctrl << "moveToEndOfParagraph:";
        // With Shift the paragraph commands have names of their own: Ctrl+Up asks for
        // moveToBeginningOfParagraph: but Shift+Ctrl+Up for
        // moveParagraphBackwardAndModifySelection:, so the name can't be formed by adding a
        // suffix.
        QTest::newRow("Shift+Ctrl+Up") << int(Qt::Key_Up) << (shift | ctrl) << "moveParagraphBackwardAndModifySelection:";
        QTest::newRow("Shift+Ctrl+Down") << int(Qt::Key_Down) << (shift | ctrl)
                                         << "moveParagraphForwardAndModifySelection:";
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << "deleteBackward:";
        QTest::newRow("Delete") << int(Qt::Key_Delete) << none << "deleteForward:";
        QTest::newRow("Ctrl+Backspace") << int(Qt::Key_Backspace) << ctrl << "deleteWordBackward:";
        QTest::newRow("Ctrl+Delete") << int(Qt::Key_Delete) << ctrl << "deleteWordForward:";
        QTest::newRow("Return") << int(Qt::Key_Return) << none << "insertNewline:";
        // The keypad's Enter arrives with KeypadModifier set, which must not keep it from matching
        // like a plain Return.
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "insertNewline:";
        // Shift+Return gives the same command as Return. The difference is made later by
        // doCommand, which gets the state of Shift as a separate argument.
        QTest::newRow("Shift+Return") << int(Qt::Key_Return) << shift << "insertNewline:";
        QTest::newRow("Alt+Return") << int(Qt::Key_Return) << alt << "insertNewlineIgnoringFieldEditor:";
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << ctrl << "insertLineBreak:";
        QTest::newRow("Tab") << int(Qt::Key_Tab) << none << "insertTab:";
        QTest::newRow("Escape") << int(Qt::Key_Escape) << none << "cancelOperation:";
        // An empty string in the command column stands for no command: a letter is left to be
        // typed as text, and Ctrl+Alt+Return has no binding although Ctrl+Return and Alt+Return
        // each have one.
        QTest::newRow("a letter is typed") << int(Qt::Key_A) << none << "";
        QTest::newRow("Ctrl+Alt+Return is nothing") << int(Qt::Key_Return) << (ctrl | alt) << "";
    }
    void keysAskForTheirCommands()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, command);
        // The letter row gets text, so that it looks like typing; the other rows must be matched
        // by key and modifiers alone.
        const QString text = key == Qt::Key_A ? QStringLiteral("a") : QString();
        const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QCOMPARE(KeyBindings::commandFor(event).value_or(QString()), command);
    }

    void commandsCallTheControllerThenTheAfterSteps_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("atEnd");
        QTest::addColumn<bool>("insideTOC");
        QTest::addColumn<QString>("calls");
        // The steps that follow a command's own calls. The leading space joins them to the name
        // before it, so "moveLeft" + after reads moveLeft forgetX centercaret
        // clearCompleteDeletion.
        const QString after = QStringLiteral(" forgetX centercaret clearCompleteDeletion");
        const QString keepX = QStringLiteral(" centercaret clearCompleteDeletion");
        auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
        row("moveLeft:") << "moveLeft:" << false << false << false << "moveLeft" + after;
        row("moveRight:") << "moveRight:" << false << false << false << "moveRight" + after;
        row("moveWordLeft:") << "moveWordLeft:" << false << false << false << "moveWordLeft" + after;
        row("moveWordRight:") << "moveWordRight:" << false << false << false << "moveWordRight" + after;
        // moveUp: and moveDown: must not forget the x position, or a run of them could not keep to
        // the column where it began.
        row("moveUp: keeps the column") << "moveUp:" << false << false << false << "moveUp" + keepX;
        row("moveDown: keeps the column") << "moveDown:" << false << false << false << "moveDown" + keepX;
        row("moveUpAndModifySelection: forgets it") << "moveUpAndModifySelection:" << false << false << false
                                                    << "moveUpAndModifySelection" + after;
        row("moveDownAndModifySelection:") << "moveDownAndModifySelection:" << false << false << false
                                           << "moveDownAndModifySelection" + after;
        row("pageUp:") << "pageUp:" << false << false << false << "pageUp" + after;
        // The scroll names are aliases: scrollPageUp: performs the same operation as pageUp:, and
        // scrollPageDown: the same as pageDown:.
        row("scrollPageUp:") << "scrollPageUp:" << false << false << false << "pageUp" + after;
        row("pageDown:") << "pageDown:" << false << false << false << "pageDown" + after;
        row("scrollPageDown:") << "scrollPageDown:" << false << false << false << "pageDown" + after;
        // Deleting a single character is followed by updateSectionNumbers, which must come after
        // the deletion; the word deletions below expect no such call.
        row("deleteForward:") << "deleteForward:" << false << false << false
                              << "deleteForward updateSectionNumbers" + after;
        row("deleteBackward:") << "deleteBackward:" << false << false << false
                               << "deleteBackward updateSectionNumbers" + after;
        row("deleteWordForward:") << "deleteWordForward:" << false << false << false << "deleteWordForward" + after;
        row("deleteWordBackward:") << "deleteWordBackward:" << false << false << false << "deleteWordBackward" + after;
        row("moveToEndOfLine:") << "moveToEndOfLine:" << false << false << false << "moveToEndOfLine" + after;
        // moveToRightEndOfLine: and moveToLeftEndOfLine: share the operations of the plain end and
        // beginning of line, but their selecting variants further down keep operations of their
        // own.
        row("moveToRightEndOfLine:") << "moveToRightEndOfLine:" << false << false << false << "moveToEndOfLine" + after;
        row("moveToBeginningOfLine:") << "moveToBeginningOfLine:" << false << false << false
                                      << "moveToBeginningOfLine" + after;
        row("moveToLeftEndOfLine:") << "moveToLeftEndOfLine:" << false << false << false
                                    << "moveToBeginningOfLine" + after;
        row("moveToEndOfParagraph:") << "moveToEndOfParagraph:" << false << false << false
                                     << "moveToEndOfParagraph" + after;
        row("moveToBeginningOfParagraph:") << "moveToBeginningOfParagraph:" << false << false << false
                                           << "moveToBeginningOfParagraph" + after;
        row("moveToBeginningOfDocument:") << "moveToBeginningOfDocument:" << false << false << false
                                          << "moveToBeginningOfDocument" + after;
        row("moveToEndOfDocument:") << "moveToEndOfDocument:" << false << false << false
                                    << "moveToEndOfDocument" + after;
        row("moveToBeginningOfDocumentAndModifySelection:") << "moveToBeginningOfDocumentAndModifySelection:" << false
                                                            << false << false
                                                            << "moveToBeginningOfDocumentAndModifySelection" + after;
        row("moveToEndOfDocumentAndModifySelection:") << "moveToEndOfDocumentAndModifySelection:" << false << false
                                                      << false << "moveToEndOfDocumentAndModifySelection" + after;
        row("moveLeftAndModifySelection:") << "moveLeftAndModifySelection:" << false << false << false
                                           << "moveLeftAndModifySelection" + after;
        row("moveRightAndModifySelection:") << "moveRightAndModifySelection:" << false << false << false
                                            << "moveRightAndModifySelection" + after;
        row("moveWordLeftAndModifySelection:") << "moveWordLeftAndModifySelection:" << false << false << false
                                               << "moveWordLeftAndModifySelection" + after;
        row("moveWordRightAndModifySelection:") << "moveWordRightAndModifySelection:" << false << false << false
                                                << "moveWordRightAndModifySelection" + after;
        row("moveToLeftEndOfLineAndModifySelection:") << "moveToLeftEndOfLineAndModifySelection:" << false << false
                                                      << false << "moveToLeftEndOfLineAndModifySelection" + after;
        row("moveToRightEndOfLineAndModifySelection:") << "moveToRightEndOfLineAndModifySelection:" << false << false
                                                       << false << "moveToRightEndOfLineAndModifySelection" + after;
        row("moveToEndOfLineAndModifySelection:") << "moveToEndOfLineAndModifySelection:" << false << false << false
                                                  << "moveToEndOfLineAndModifySelection" + after;
        row("moveToBeginningOfLineAndModifySelection:") << "moveToBeginningOfLineAndModifySelection:" << false
                                                        << false << false
                                                        << "moveToBeginningOfLineAndModifySelection" + after;
        row("moveParagraphForwardAndModifySelection:") << "moveParagraphForwardAndModifySelection:" << false << false
                                                       << false << "moveParagraphForwardAndModifySelection" + after;
        row("moveParagraphBackwardAndModifySelection:") << "moveParagraphBackwardAndModifySelection:" << false
                                                        << false << false
                                                        << "moveParagraphBackwardAndModifySelection" + after;
        row("insertTab: toggles the tab") << "insertTab:" << false << false << false << "toggleTab" + after;
        // When atEnd() is true, a space goes in after the newline and moveLeft steps back over it,
        // so the caret stands between the two. In the middle the newline alone is enough.
        row("line break at the end") << "insertNewlineIgnoringFieldEditor:" << false << true << false
                                     << "insert(\\n ) moveLeft" + after;
        row("line break in the middle") << "insertNewlineIgnoringFieldEditor:" << false << false << false
                                        << "insert(\\n)" + after;
        // Plain Return inserts nothing itself and leaves the choice to the insertor, even at the
        // end; with Shift it gives the same calls as insertNewlineIgnoringFieldEditor:.
        row("Return asks the insertor") << "insertNewline:" << false << true << false << "showInsertor" + after;
        row("Shift+Return breaks the line at the end") << "insertNewline:" << true << true << false
                                                       << "insert(\\n ) moveLeft" + after;
        row("Shift+Return in the middle") << "insertNewline:" << true << false << false << "insert(\\n)" + after;
        // Inside a table of contents Return inserts nothing, with or without Shift, though the
        // after steps still run. They are trimmed because no call comes before them and the
        // recorded line has no leading space.
        row("Return in a table of contents") << "insertNewline:" << false << false << true << after.trimmed();
        row("Shift+Return in a table of contents") << "insertNewline:" << true << true << true << after.trimmed();
        // insertLineBreak: takes no account of the end: even there it inserts the bare newline,
        // with no extra space and no moveLeft.
        row("insertLineBreak: even at the end") << "insertLineBreak:" << false << true << false
                                                << "insert(\\n)" + after;
        // completionActs stays false here, so clearCompleteDeletion is among the steps; the case
        // where the completion acts has its own test.
        row("Escape passing to a popover") << "cancelOperation:" << false << false << false << "completion" + after;
        // An unknown name is reported through the target, and the after steps run as they do for a
        // known one.
        row("an unknown command is logged") << "insertBacktab:" << false << false << false
                                            << "log: insertBacktab: unknown" + after;
    }
    void commandsCallTheControllerThenTheAfterSteps()
    {
        QFETCH(QString, command);
        QFETCH(bool, shift);
        QFETCH(bool, atEnd);
        QFETCH(bool, insideTOC);
        QFETCH(QString, calls);
        RecordingTarget target;
        target.atEndAnswer = atEnd;
        target.insideTOCAnswer = insideTOC;
        EditingCommands::doCommand(command, shift, target);
        QCOMPARE(target.line(), calls);
        // The flag must be true after cancelOperation: and false after all other rows, including
        // the unknown command and the Returns that insert nothing.
        QCOMPARE(EditingCommands::lastSelectorWasCancelOperation(), command == QLatin1String("cancelOperation:"));
    }

    // When the completion reports that it acted, clearCompleteDeletion must be left out, because
    // it would end the state in which the completed name can be deleted as a whole. The other two
    // steps still run.
    void anEscapeCompletionKeepsTheWholeNameDeletable()
    {
        RecordingTarget target;
        target.completionActs = true;
        EditingCommands::doCommand(QStringLiteral("cancelOperation:"), false, target);
        QCOMPARE(target.line(), QStringLiteral("completion forgetX centercaret"));
    }

    void twoEscapesToggleFullScreenOnlyWhenZoomed_data()
    {
        QTest::addColumn<bool>("zoomed");
        QTest::addColumn<bool>("letterBetween");
        QTest::addColumn<QString>("second");
        // Toggling takes the place of completion, so this row has no completion call. It needs
        // both a zoomed window and an Escape directly before, and each of the other rows takes one
        // of these away.
        QTest::newRow("maximised") << true << false << "toggleFullScreen forgetX centercaret clearCompleteDeletion";
        QTest::newRow("not maximised") << false << false << "completion forgetX centercaret clearCompleteDeletion";
        QTest::newRow("a letter between") << true << true << "completion forgetX centercaret clearCompleteDeletion";
    }
    void twoEscapesToggleFullScreenOnlyWhenZoomed()
    {
        QFETCH(bool, zoomed);
        QFETCH(bool, letterBetween);
        QFETCH(QString, second);
        RecordingTarget target;
        target.zoomed = zoomed;
        EditingCommands::doCommand(QStringLiteral("cancelOperation:"), false, target);
        if (letterBetween)
            EditingCommands::setLastSelectorWasCancelOperation(false); // what typed text does
        // Drops the calls of the first Escape, so the comparison sees the second one alone.
        target.calls.clear();
        EditingCommands::doCommand(QStringLiteral("cancelOperation:"), false, target);
        QCOMPARE(target.line(), second);
    }

    // The window is zoomed, so the moveLeft: in between is the sole reason why the second Escape
    // goes back to completion. Here doCommand resets the flag itself, with no help from the test.
    void anotherCommandBetweenEscapesStartsOver()
    {
        RecordingTarget target;
        target.zoomed = true;
        EditingCommands::doCommand(QStringLiteral("cancelOperation:"), false, target);
        EditingCommands::doCommand(QStringLiteral("moveLeft:"), false, target);
        QVERIFY(!EditingCommands::lastSelectorWasCancelOperation());
        target.calls.clear();
        EditingCommands::doCommand(QStringLiteral("cancelOperation:"), false, target);
        QVERIFY(target.calls.contains(QStringLiteral("completion")));
        QVERIFY(!target.calls.contains(QStringLiteral("toggleFullScreen")));
    }
};

STORVANE_QTEST(KeyBindingsTest)

#include "KeyBindingsTest.moc"
