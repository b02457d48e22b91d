#pragma once

#include "Editor/EditorTopicContext.h"

#include <functional>

class QSizeF;

// The page frame of one window's shown revision: page locks, paper size and margins, and the ruler's
// indent markers with the bounds of their drags.
//
// Every command that changes something does nothing where edits are not allowed (editable()). Each
// lock command is one undo step that puts the caret back (structuralEdit) and lays out again inside
// it; the paper, margin and marker setters leave the layout to the "Main" observer.
class EditorPageFrame
{
public:
    explicit EditorPageFrame(const EditorTopicContext &context) : m_context(context) {}

    EditorPageFrame(const EditorPageFrame &) = delete;
    EditorPageFrame &operator=(const EditorPageFrame &) = delete;


    void lockPages();
    // A-pages: pages labelled as pages of their own ("12A").
    void lockAPages();
    void unlockAPages();
    // Every page of the shown revision; with `inAllRevisions` every page of the document.
    void unlockPages(bool inAllRevisions);
    // The caret's page; the notch and the layout follow also when the caret has no page.
    void lockPage();
    // Also measures every paragraph again.
    void unlockPage();
    bool pageIsLocked() const;
    bool atLeastOnePageLocked() const;
    bool atLeastOneAPageLocked() const;
    bool atLeastOneAPageUnlocked() const;
    // True for a revision without pages.
    bool allPagesAreLocked() const;

    // Each side is kept between 72 and 14,400 points; when the paper gets too short for its margins,
    // the top and bottom margins shrink in proportion so that 72 points of text height remain. A
    // revision without geometry is given one first (the template's margins). Each setter here is one
    // undo step of its own; a value the page already has writes nothing.
    void setPageSize(const QSizeF &size);
    // The shown revision's margins; without geometry those of the template (70 where it has none).
    double topMargin() const;
    double bottomMargin() const;
    double headerMargin() const;
    double footerMargin() const;
    // Top and bottom are kept from 0 up to leaving 72 points of text height; the header is not
    // negative; the footer is at least 20.
    void setMarginTop(double top);
    void setMarginBottom(double bottom);
    void setMarginHeader(double header);
    void setMarginFooter(double footer);

    // Set the left indent of the selected items to x, or their right indent so that their right edge
    // lies at x (a caret's item too), after unlocking their pages. When the selection touches both
    // columns of a dual dialogue, the other column keeps its indents.
    //
    // A drag of a ruler marker is one undo step that puts the caret back: its first move begins the
    // step with a notch, so that it never joins the typing before it; the later moves of the same drag
    // join that step.
    enum class MarkerMove { beginsDrag, continuesDrag };
    void left(double x, MarkerMove move = MarkerMove::beginsDrag);
    void right(double x, MarkerMove move = MarkerMove::beginsDrag);
    // How far the ruler's markers may be dragged; 0 without a selection.
    double minXForLeftMarker() const;
    double maxXForLeftMarker() const;
    double minXForRightMarker() const;
    double maxXForRightMarker() const;
    // The markers' positions for the selection; 0 without one.
    double leftMarkerPos() const;
    double rightMarkerPos() const;

private:
    // One move of a ruler marker: a new undo step at the drag's first move, within it after that.
    void moveMarker(MarkerMove move, const std::function<void()> &edit);

    EditorTopicContext m_context;
};
