/*
 * Turns a key event into the name of an editing command by looking it up in two constant tables.
 * The lookup tries the platform's standard shortcuts first and falls back to explicit pairs of key
 * and modifiers, and the first matching row wins. A key found in neither table yields no command.
 */
#include "KeyBindings.h"

#include <QKeyEvent>

namespace KeyBindings {

const std::vector<StandardRow> &standardRows()
{
    // Built once, on the first call, and shared from then on, so the returned reference stays
    // valid. A row's binding can differ between platforms, since QKeySequence resolves the
    // standard key.
    static const std::vector<StandardRow> rows = {
        {QKeySequence::MoveToPreviousChar, "moveLeft:"},
        {QKeySequence::MoveToNextChar, "moveRight:"},
        {QKeySequence::MoveToPreviousWord, "moveWordLeft:"},
        {QKeySequence::MoveToNextWord, "moveWordRight:"},
        {QKeySequence::MoveToPreviousLine, "moveUp:"},
        {QKeySequence::MoveToNextLine, "moveDown:"},
        {QKeySequence::MoveToPreviousPage, "pageUp:"},
        {QKeySequence::MoveToNextPage, "pageDown:"},
        {QKeySequence::MoveToStartOfLine, "moveToBeginningOfLine:"},
        {QKeySequence::MoveToEndOfLine, "moveToEndOfLine:"},
        {QKeySequence::MoveToStartOfDocument, "moveToBeginningOfDocument:"},
        {QKeySequence::MoveToEndOfDocument, "moveToEndOfDocument:"},
        {QKeySequence::SelectPreviousChar, "moveLeftAndModifySelection:"},
        {QKeySequence::SelectNextChar, "moveRightAndModifySelection:"},
        {QKeySequence::SelectPreviousWord, "moveWordLeftAndModifySelection:"},
        {QKeySequence::SelectNextWord, "moveWordRightAndModifySelection:"},
        {QKeySequence::SelectPreviousLine, "moveUpAndModifySelection:"},
        {QKeySequence::SelectNextLine, "moveDownAndModifySelection:"},
        {QKeySequence::SelectStartOfLine, "moveToBeginningOfLineAndModifySelection:"},
        {QKeySequence::SelectEndOfLine, "moveToEndOfLineAndModifySelection:"},
        {QKeySequence::SelectStartOfDocument, "moveToBeginningOfDocumentAndModifySelection:"},
        {QKeySequence::SelectEndOfDocument, "moveToEndOfDocumentAndModifySelection:"},
        {QKeySequence::Delete, "deleteForward:"},
        {QKeySequence::Backspace, "deleteBackward:"},
        {QKeySequence::DeleteStartOfWord, "deleteWordBackward:"},
        {QKeySequence::DeleteEndOfWord, "deleteWordForward:"},
    };
    return rows;
}

const std::vector<KeyRow> &keyRows()
{
    // Modifiers are compared as a whole, so each combination needs a row of its own, and the main
    // Return key and the keypad's Enter are listed separately. Shift+Tab is listed as Key_Backtab
    // with Shift, which is how Qt reports it.
    static const std::vector<KeyRow> rows = {
        // Alt plays the part of the Option key: Alt+Return breaks the line inside the paragraph.
        {Qt::Key_Return, Qt::AltModifier, "insertNewlineIgnoringFieldEditor:"},
        {Qt::Key_Enter, Qt::AltModifier, "insertNewlineIgnoringFieldEditor:"},
        // Return asks for the next paragraph; with Shift it breaks the line (the command reads Shift).
        {Qt::Key_Return, Qt::NoModifier, "insertNewline:"},
        {Qt::Key_Enter, Qt::NoModifier, "insertNewline:"},
        {Qt::Key_Return, Qt::ShiftModifier, "insertNewline:"},
        {Qt::Key_Enter, Qt::ShiftModifier, "insertNewline:"},
        {Qt::Key_Return, Qt::ControlModifier, "insertLineBreak:"},
        {Qt::Key_Enter, Qt::ControlModifier, "insertLineBreak:"},
        {Qt::Key_Tab, Qt::NoModifier, "insertTab:"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "insertBacktab:"},
        {Qt::Key_Escape, Qt::NoModifier, "cancelOperation:"},
        {Qt::Key_Up, Qt::ControlModifier, "moveToBeginningOfParagraph:"},
        {Qt::Key_Down, Qt::ControlModifier, "moveToEndOfParagraph:"},
        {Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, "moveParagraphBackwardAndModifySelection:"},
        {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, "moveParagraphForwardAndModifySelection:"},
        // Where the platform's theme binds no standard key to them.
        {Qt::Key_Backspace, Qt::NoModifier, "deleteBackward:"},
        {Qt::Key_Delete, Qt::NoModifier, "deleteForward:"},
    };
    return rows;
}

std::optional<QString> commandFor(const QKeyEvent &event)
{
    // Going first, the platform's binding overrides a row of the second table for the same key. A
    // plain Left arrow, for example, matches MoveToPreviousChar and answers "moveLeft:" without
    // the second table being read.
    for (const StandardRow &row : standardRows()) {
        if (event.matches(row.key))
            return QString::fromLatin1(row.command);
    }
    // The keypad's Enter arrives with the keypad flag set; left in, it would never equal the
    // NoModifier of its row.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    for (const KeyRow &row : keyRows()) {
        // Equality rather than a test for single flags: Ctrl+Shift+Up reaches the row that extends
        // the selection and not the one for Ctrl+Up, and Ctrl+Shift+Return matches no row here.
        if (event.key() == row.key && modifiers == row.modifiers)
            return QString::fromLatin1(row.command);
    }
    return std::nullopt;
}

} // namespace KeyBindings
