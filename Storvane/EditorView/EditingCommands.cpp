/*
 * Turns the name of an editing command into calls on the editor it is meant for. doCommand handles
 * Escape and the newline and line-break commands itself and looks any other name up in
 * commandRows, which gives one controller operation and for some names a second. These go to the
 * target's perform, while the free functions perform and operationName find an operation's call
 * and name by using the enum value as an index into operationRows, so that table must keep the
 * enum's order. Whatever the command was, closing steps follow, and a flag shared by all targets
 * remembers whether it was an Escape.
 */
#include "EditingCommands.h"

#include "Editor/EditorCaretMovement.h"
#include "Editor/EditorController.h"
#include "Editor/EditorDeleting.h"
#include "Editor/EditorNumbering.h"
#include "Editor/EditorTyping.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Joins an operation to its name and its call. The lambdas capture nothing, so each converts to a
// plain function pointer and the table can be a compile-time constant that the static_assert is
// able to check.
struct OperationRow
{
    // Read by the order check alone; the lookups go by the row's position.
    ControllerOperation operation;
    // Plain Latin-1 text, because operationName decodes it as such.
    const char *name;
    void (*call)(EditorController &);
};

// In the order of ControllerOperation.
constexpr std::array<OperationRow, 34> operationRows = {{
    {ControllerOperation::moveLeft, "moveLeft", [](EditorController &c) { c.caret().moveLeft(); }},
    {ControllerOperation::moveRight, "moveRight", [](EditorController &c) { c.caret().moveRight(); }},
    {ControllerOperation::moveWordLeft, "moveWordLeft", [](EditorController &c) { c.caret().moveWordLeft(); }},
    {ControllerOperation::moveWordRight, "moveWordRight", [](EditorController &c) { c.caret().moveWordRight(); }},
    {ControllerOperation::moveUp, "moveUp", [](EditorController &c) { c.caret().moveUp(); }},
    {ControllerOperation::moveDown, "moveDown", [](EditorController &c) { c.caret().moveDown(); }},
    {ControllerOperation::pageUp, "pageUp", [](EditorController &c) { c.caret().pageUp(); }},
    {ControllerOperation::pageDown, "pageDown", [](EditorController &c) { c.caret().pageDown(); }},
    {ControllerOperation::moveToBeginningOfLine, "moveToBeginningOfLine",
     [](EditorController &c) { c.caret().moveToBeginningOfLine(); }},
    {ControllerOperation::moveToEndOfLine, "moveToEndOfLine", [](EditorController &c) { c.caret().moveToEndOfLine(); }},
    {ControllerOperation::moveToBeginningOfParagraph, "moveToBeginningOfParagraph",
     [](EditorController &c) { c.caret().moveToBeginningOfParagraph(); }},
    {ControllerOperation::moveToEndOfParagraph, "moveToEndOfParagraph",
     [](EditorController &c) { c.caret().moveToEndOfParagraph(); }},
    {ControllerOperation::moveToBeginningOfDocument, "moveToBeginningOfDocument",
     [](EditorController &c) { c.caret().moveToBeginningOfDocument(); }},
    {ControllerOperation::moveToEndOfDocument, "moveToEndOfDocument",
     [](EditorController &c) { c.caret().moveToEndOfDocument(); }},
    {ControllerOperation::moveLeftAndModifySelection, "moveLeftAndModifySelection",
     [](EditorController &c) { c.caret().moveLeftAndModifySelection(); }},
    {ControllerOperation::moveRightAndModifySelection, "moveRightAndModifySelection",
     [](EditorController &c) { c.caret().moveRightAndModifySelection(); }},
    {ControllerOperation::moveWordLeftAndModifySelection, "moveWordLeftAndModifySelection",
     [](EditorController &c) { c.caret().moveWordLeftAndModifySelection(); }},
    {ControllerOperation::moveWordRightAndModifySelection, "moveWordRightAndModifySelection",
     [](EditorController &c) { c.caret().moveWordRightAndModifySelection(); }},
    {ControllerOperation::moveUpAndModifySelection, "moveUpAndModifySelection",
     [](EditorController &c) { c.caret().moveUpAndModifySelection(); }},
    {ControllerOperation::moveDownAndModifySelection, "moveDownAndModifySelection",
     [](EditorController &c) { c.caret().moveDownAndModifySelection(); }},
    {ControllerOperation::moveToBeginningOfLineAndModifySelection, "moveToBeginningOfLineAndModifySelection",
     [](EditorController &c) { c.caret().moveToBeginningOfLineAndModifySelection(); }},
    {ControllerOperation::moveToEndOfLineAndModifySelection, "moveToEndOfLineAndModifySelection",
     [](EditorController &c) { c.caret().moveToEndOfLineAndModifySelection(); }},
    {ControllerOperation::moveToLeftEndOfLineAndModifySelection, "moveToLeftEndOfLineAndModifySelection",
     [](EditorController &c) { c.caret().moveToLeftEndOfLineAndModifySelection(); }},
    {ControllerOperation::moveToRightEndOfLineAndModifySelection, "moveToRightEndOfLineAndModifySelection",
     [](EditorController &c) { c.caret().moveToRightEndOfLineAndModifySelection(); }},
    {ControllerOperation::moveParagraphBackwardAndModifySelection, "moveParagraphBackwardAndModifySelection",
     [](EditorController &c) { c.caret().moveParagraphBackwardAndModifySelection(); }},
    {ControllerOperation::moveParagraphForwardAndModifySelection, "moveParagraphForwardAndModifySelection",
     [](EditorController &c) { c.caret().moveParagraphForwardAndModifySelection(); }},
    {ControllerOperation::moveToBeginningOfDocumentAndModifySelection, "moveToBeginningOfDocumentAndModifySelection",
     [](EditorController &c) { c.caret().moveToBeginningOfDocumentAndModifySelection(); }},
    {ControllerOperation::moveToEndOfDocumentAndModifySelection, "moveToEndOfDocumentAndModifySelection",
     [](EditorController &c) { c.caret().moveToEndOfDocumentAndModifySelection(); }},
    {ControllerOperation::deleteForward, "deleteForward", [](EditorController &c) { c.deleting().deleteForward(); }},
    {ControllerOperation::deleteBackward, "deleteBackward", [](EditorController &c) { c.deleting().deleteBackward(); }},
    {ControllerOperation::deleteWordForward, "deleteWordForward",
     [](EditorController &c) { c.deleting().deleteWordForward(); }},
    {ControllerOperation::deleteWordBackward, "deleteWordBackward",
     [](EditorController &c) { c.deleting().deleteWordBackward(); }},
    {ControllerOperation::updateSectionNumbers, "updateSectionNumbers",
     [](EditorController &c) { c.sceneNumbering().updateSectionNumbers(); }},
    {ControllerOperation::toggleTab, "toggleTab", [](EditorController &c) { c.typing().toggleTab(); }},
}};

// Runs at compile time, so that rows out of order stop the build instead of making a key run a
// neighbour's operation. A row left out also shows: the array then ends in a zeroed row, which
// reads as moveLeft, value 0, at index 33. The loop covers the rows and not the enumerators, so an
// operation added at the end of the enum needs its own row and a larger array size.
constexpr bool rowsInEnumOrder()
{
    for (std::size_t i = 0; i < operationRows.size(); ++i) {
        // If the rows of deleteForward (28) and deleteBackward (29) changed places, index 28 would
        // hold 29 and the check would fail.
        if (std::size_t(operationRows[i].operation) != i)
            return false;
    }
    return true;
}
static_assert(rowsInEnumOrder(), "operationRows follows ControllerOperation");

// The commands that are controller operations, with the operation that follows some of them.
struct CommandRow
{
    // The full name with its colon; "moveLeft" without it would match no row and be logged as
    // unknown.
    const char *command;
    ControllerOperation operation;
    // Runs after the first operation. The two single-character deletions use it; the word
    // deletions leave it empty.
    std::optional<ControllerOperation> then;
};

// Several names may share one operation, as pageUp: and scrollPageUp: do. The search takes the
// first match, so the order of the rows carries no meaning as long as no name appears twice.
const std::array<CommandRow, 37> commandRows = {{
    {"moveLeft:", ControllerOperation::moveLeft, {}},
    {"moveRight:", ControllerOperation::moveRight, {}},
    {"moveWordLeft:", ControllerOperation::moveWordLeft, {}},
    {"moveWordRight:", ControllerOperation::moveWordRight, {}},
    {"pageUp:", ControllerOperation::pageUp, {}},
    {"scrollPageUp:", ControllerOperation::pageUp, {}},
    {"pageDown:", ControllerOperation::pageDown, {}},
    {"scrollPageDown:", ControllerOperation::pageDown, {}},
    {"deleteForward:", ControllerOperation::deleteForward, ControllerOperation::updateSectionNumbers},
    {"deleteBackward:", ControllerOperation::deleteBackward, ControllerOperation::updateSectionNumbers},
    {"moveLeftAndModifySelection:", ControllerOperation::moveLeftAndModifySelection, {}},
    {"moveRightAndModifySelection:", ControllerOperation::moveRightAndModifySelection, {}},
    {"moveToEndOfLine:", ControllerOperation::moveToEndOfLine, {}},
    {"moveToRightEndOfLine:", ControllerOperation::moveToEndOfLine, {}},
    {"moveToBeginningOfLine:", ControllerOperation::moveToBeginningOfLine, {}},
    {"moveToLeftEndOfLine:", ControllerOperation::moveToBeginningOfLine, {}},
    {"moveToEndOfParagraph:", ControllerOperation::moveToEndOfParagraph, {}},
    {"moveToLeftEndOfLineAndModifySelection:", ControllerOperation::moveToLeftEndOfLineAndModifySelection, {}},
    {"moveToRightEndOfLineAndModifySelection:", ControllerOperation::moveToRightEndOfLineAndModifySelection, {}},
    {"moveParagraphForwardAndModifySelection:", ControllerOperation::moveParagraphForwardAndModifySelection, {}},
    {"moveToBeginningOfParagraph:", ControllerOperation::moveToBeginningOfParagraph, {}},
    {"moveParagraphBackwardAndModifySelection:", ControllerOperation::moveParagraphBackwardAndModifySelection, {}},
    {"moveToEndOfLineAndModifySelection:", ControllerOperation::moveToEndOfLineAndModifySelection, {}},
    {"moveToBeginningOfLineAndModifySelection:", ControllerOperation::moveToBeginningOfLineAndModifySelection, {}},
    {"moveToEndOfDocument:", ControllerOperation::moveToEndOfDocument, {}},
    {"deleteWordForward:", ControllerOperation::deleteWordForward, {}},
    {"deleteWordBackward:", ControllerOperation::deleteWordBackward, {}},
    {"moveWordLeftAndModifySelection:", ControllerOperation::moveWordLeftAndModifySelection, {}},
    {"moveWordRightAndModifySelection:", ControllerOperation::moveWordRightAndModifySelection, {}},
    {"moveToBeginningOfDocument:", ControllerOperation::moveToBeginningOfDocument, {}},
    {"moveToBeginningOfDocumentAndModifySelection:", ControllerOperation::moveToBeginningOfDocumentAndModifySelection, {}},
    {"moveToEndOfDocumentAndModifySelection:", ControllerOperation::moveToEndOfDocumentAndModifySelection, {}},
    {"moveUp:", ControllerOperation::moveUp, {}},
    {"moveDown:", ControllerOperation::moveDown, {}},
    {"insertTab:", ControllerOperation::toggleTab, {}},
    {"moveDownAndModifySelection:", ControllerOperation::moveDownAndModifySelection, {}},
    {"moveUpAndModifySelection:", ControllerOperation::moveUpAndModifySelection, {}},
}};

// doCommand reads this before it overwrites it at its end, so during a command it still describes
// the previous one.
bool lastWasCancel = false;

// A line break inside the paragraph. At its end a blank follows the line feed, so that the new line
// has a place for the caret, which goes before the blank.
void lineBreak(EditingCommandTarget &target)
{
    // At the end of "abc" the text becomes "abc", line feed, blank. The step left counts on the
    // insert leaving the caret behind the blank, at offset 5, and brings it to 4, the start of the
    // new line.
    if (target.atEnd()) {
        target.insert(QStringLiteral("\n "));
        target.perform(ControllerOperation::moveLeft);
    } else {
        // Here the text behind the caret moves to the new line and gives the caret its place; a
        // blank would remain as a stray space before that text.
        target.insert(QStringLiteral("\n"));
    }
}

} // namespace

// The value must be one of the enumerators, since the index is not checked against the table's
// size.
QString operationName(ControllerOperation operation)
{
    return QString::fromLatin1(operationRows[std::size_t(operation)].name);
}

// Needs a real enumerator, as operationName does. doCommand does not come here directly but asks
// its target, which leaves it to the target what an operation does, so that one can record it
// instead.
void perform(EditorController &controller, ControllerOperation operation)
{
    operationRows[std::size_t(operation)].call(controller);
}

namespace EditingCommands {

bool lastSelectorWasCancelOperation()
{
    return lastWasCancel;
}

// Clearing the flag makes the next Escape count as a first one, which asks for completion; setting
// it lets the next Escape in a zoomed window toggle full screen at once.
void setLastSelectorWasCancelOperation(bool value)
{
    lastWasCancel = value;
}

// Runs the command's own branch first and the closing steps after it. The closing steps also
// follow an unknown name and a Return that did nothing, so a new branch should not return early.
// The Shift state matters for insertNewline: alone.
void doCommand(const QString &command, bool shiftHeld, EditingCommandTarget &target)
{
    const bool cancel = command == QLatin1String("cancelOperation:");
    bool completionActed = false;
    if (command == QLatin1String("insertNewlineIgnoringFieldEditor:")) {
        lineBreak(target);
    } else if (cancel) {
        // In a zoomed window the first Escape asks for completion and the second toggles full
        // screen. The flag stays set after that, so a third Escape in a row toggles again if the
        // window still counts as zoomed. In a window that is not zoomed, every Escape asks for
        // completion.
        if (lastWasCancel && target.windowIsZoomed())
            target.toggleFullScreen();
        else
            completionActed = target.showPredictorOrNameCompletion();
    } else if (command == QLatin1String("insertNewline:")) {
        // Return never splits the paragraph itself: it asks for the next paragraph's kind.
        if (!target.insideTOC()) {
            // Shift keeps the writer in the same paragraph. Inside the TOC neither way is taken,
            // and the key changes no text.
            if (shiftHeld)
                lineBreak(target);
            else
                target.showInsertor();
        }
    } else if (command == QLatin1String("insertLineBreak:")) {
        // Unlike Shift with Return, this adds no blank at the paragraph's end and does not move
        // the caret afterwards.
        target.insert(QStringLiteral("\n"));
    } else {
        // The comparison is exact and respects case.
        const auto row = std::find_if(commandRows.begin(), commandRows.end(), [&command](const CommandRow &r) {
            return command == QLatin1String(r.command);
        });
        if (row != commandRows.end()) {
            // The order matters for the deletions: the section numbers are brought up to date once
            // the text is gone, not from the state before it.
            target.perform(row->operation);
            if (row->then)
                target.perform(*row->then);
        } else {
            // An unknown name is no error: it leaves a log line and changes no text.
            target.logUnknown(command + QStringLiteral(" unknown"));
        }
    }

    // A run of vertical moves keeps its column; any other command forgets it.
    if (command != QLatin1String("moveUp:") && command != QLatin1String("moveDown:"))
        target.forgetOriginalXPosition();
    // Asked for after the command has done its work, so that the request follows any move of the
    // caret.
    target.queueCenterCaret();
    // Stored after the Escape branch has read the old value; set earlier, it would make a single
    // Escape look like the second of two.
    lastWasCancel = cancel;
    // After an Escape completion, a Backspace can still take back the whole completed name.
    if (!(cancel && completionActed))
        target.clearCompleteDeletion();
}

} // namespace EditingCommands
