#pragma once

#include "Editor/EditorTopicContext.h"

#include <QtGlobal>

#include <optional>

class BaseItem;
struct SelectionInfo;

// The keyboard's caret in one window: moves by character, word, line, paragraph, page and vertically,
// plain and extending the selection, and the step from item to item. The moves announce an `arrows`
// notch first, so that typing on either side of one makes two undo steps; the item steps and the
// left/right line-end extensions do not (their callers have announced it).
//
// A vertical move keeps the column it started from in originalXPosition, so that a run of vertical
// moves through short lines comes back to it; the pointing resets it.
class EditorCaretMovement
{
public:
    explicit EditorCaretMovement(const EditorTopicContext &context) : m_context(context) {}

    EditorCaretMovement(const EditorCaretMovement &) = delete;
    EditorCaretMovement &operator=(const EditorCaretMovement &) = delete;

    void moveLeft();
    void moveRight();
    void moveWordLeft();
    void moveWordRight();
    void moveUp();
    void moveDown();
    void moveToBeginningOfLine();
    void moveToEndOfLine();
    void moveToBeginningOfParagraph();
    void moveToEndOfParagraph();
    void pageUp();
    void pageDown();
    void moveToBeginningOfDocument();
    void moveToEndOfDocument();
    // From the document's first caret place to the selection's end; from its start to the last place.
    void moveToBeginningOfDocumentAndModifySelection();
    void moveToEndOfDocumentAndModifySelection();
    void moveLeftAndModifySelection();
    void moveRightAndModifySelection();
    void moveWordLeftAndModifySelection();
    void moveWordRightAndModifySelection();
    void moveUpAndModifySelection();
    void moveDownAndModifySelection();
    void moveToBeginningOfLineAndModifySelection();
    void moveToLeftEndOfLineAndModifySelection();
    void moveToEndOfLineAndModifySelection();
    void moveToRightEndOfLineAndModifySelection();
    void moveParagraphBackwardAndModifySelection();
    void moveParagraphForwardAndModifySelection();
    void selectNextItem();
    void selectPreviousItem();
    // The caret place on the line above (below) a place, with its affinity, keeping the column in
    // originalXPosition; none when the place is not laid out.
    std::optional<SelectionInfo> placeAbove(BaseItem &item, qsizetype offset, bool leftAffinity);
    std::optional<SelectionInfo> placeBelow(BaseItem &item, qsizetype offset, bool leftAffinity);
    void moveToNeighbourPage(bool forward);
    // Marks the layout of a caret's item as stale; nothing for a range.
    void invalidateCaretLayout();

    // The column a run of vertical moves keeps; none until the first of them, and again after a click.
    std::optional<double> originalXPosition;

private:
    EditorTopicContext m_context;
};
