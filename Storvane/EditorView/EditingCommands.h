#pragma once

#include <QString>

class EditorController;

// The controller operations an editing command reaches, each one call without arguments.
enum class ControllerOperation {
    moveLeft,
    moveRight,
    moveWordLeft,
    moveWordRight,
    moveUp,
    moveDown,
    pageUp,
    pageDown,
    moveToBeginningOfLine,
    moveToEndOfLine,
    moveToBeginningOfParagraph,
    moveToEndOfParagraph,
    moveToBeginningOfDocument,
    moveToEndOfDocument,
    moveLeftAndModifySelection,
    moveRightAndModifySelection,
    moveWordLeftAndModifySelection,
    moveWordRightAndModifySelection,
    moveUpAndModifySelection,
    moveDownAndModifySelection,
    moveToBeginningOfLineAndModifySelection,
    moveToEndOfLineAndModifySelection,
    moveToLeftEndOfLineAndModifySelection,
    moveToRightEndOfLineAndModifySelection,
    moveParagraphBackwardAndModifySelection,
    moveParagraphForwardAndModifySelection,
    moveToBeginningOfDocumentAndModifySelection,
    moveToEndOfDocumentAndModifySelection,
    deleteForward,
    deleteBackward,
    deleteWordForward,
    deleteWordBackward,
    updateSectionNumbers,
    toggleTab,
};

// The operation's name, as the controller spells it.
QString operationName(ControllerOperation operation);
// Calls the operation on the controller.
void perform(EditorController &controller, ControllerOperation operation);

// What an editing command needs of the editor it runs in: the controller's operations, the view's
// insertor, completion and window, and the steps after every command. The page editor fills it for its
// controller; tests record it.
class EditingCommandTarget
{
public:
    virtual ~EditingCommandTarget() = default;

    virtual void perform(ControllerOperation operation) = 0;
    // Inserts the text as it stands (no quote handling).
    virtual void insert(const QString &text) = 0;
    // The caret stands at the end of its paragraph.
    virtual bool atEnd() const = 0;
    virtual bool insideTOC() const = 0;
    virtual void showInsertor() = 0;
    // The Escape completion; true when it took a name-completion action.
    virtual bool showPredictorOrNameCompletion() = 0;
    virtual bool windowIsZoomed() const = 0;
    virtual void toggleFullScreen() = 0;
    // The steps after a command.
    virtual void forgetOriginalXPosition() = 0;
    virtual void queueCenterCaret() = 0;
    virtual void clearCompleteDeletion() = 0;
    virtual void logUnknown(const QString &line) = 0;
};

// The page editor's editing commands by name: each runs its controller operations, then the steps
// that follow every command. Whether the previous command was an Escape is one state for the whole
// application (two Escapes in a row toggle full screen in a maximised window, whichever editor had
// them); typed text clears it. Main thread only.
namespace EditingCommands {

// Runs the named command; `shiftHeld` is the Shift state of the key that asked for it.
void doCommand(const QString &command, bool shiftHeld, EditingCommandTarget &target);

bool lastSelectorWasCancelOperation();
void setLastSelectorWasCancelOperation(bool value);

} // namespace EditingCommands
