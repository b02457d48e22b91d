#pragma once

#include "Editor/EditorTopicContext.h"

#include "Foundation/Result.h"

#include <QString>

#include <optional>

class Revision;

// The revisions of one window: making, deleting and stepping through them, the display settings of the
// shown revision, the revision marks of the selected text, and the full re-layout.
//
// Whenever this window switches revision by one of the commands below, its selection moves to the
// same places in the revision it shows (items matched by sharedId; the script's beginning where an
// end has no counterpart).
class EditorRevisions
{
public:
    explicit EditorRevisions(const EditorTopicContext &context) : m_context(context) {}

    EditorRevisions(const EditorRevisions &) = delete;
    EditorRevisions &operator=(const EditorRevisions &) = delete;

    // Copies the shown revision into a new last revision and shows it, as one undoable chunk that puts
    // the revision and the selection back. Fails when the shown revision is not the last one or the
    // copy fails; then nothing changed, nothing was recorded for undo and the window stays where it was.
    Result<void, Failure> newRevision();
    // Destroys the shown revision and shows the one before, as one undoable chunk; other windows on the
    // destroyed revision move to the new last one when their observers meet the destruction. Refused
    // (an error, nothing changed) unless revisionDeleteable(), and when the revision before is damaged
    // (checkRevisionIntegrity), with a message for the writer.
    Result<void, Failure> deleteRevision();
    // Show the neighbour along the chain, after a click notch; nothing (and no notch) at either end.
    // A revision read for the first time is checked first (checkRevisionIntegrity): a damaged one fails
    // with a message for the writer (the technical cause goes to the log), and the window stays on the
    // revision it shows, with nothing changed and nothing recorded for undo.
    Result<void, Failure> nextRevision();
    Result<void, Failure> previousRevision();
    // The display settings of the shown revision. Each sets a structural notch first, except the label,
    // which joins the open chunk. None lays out or redraws.
    void togglePageColor(qint64 color);
    void toggleRevisionMark(const QString &mark);
    void toggleRevisionLabel(const QString &label);
    void toggleShowRevisionPageColor(bool show);
    void toggleRevisionMode(bool on);
    // The entries the menus reach by name; they behave as the two toggles above.
    void toggleWithShowRevisionPageColor(bool show);
    void toggleWithRevisionMode(bool on);
    // Flips the revision mode through toggleWithRevisionMode.
    void toggleRevision();
    // Removes the revision marks and deletion marks inside the selected ranges; nothing for a caret.
    void clearRevised();
    // Some selected range holds a revision mark or deletion mark; false for a caret.
    bool revisionsInSelection() const;
    // Every paragraph is measured again and the whole revision laid out and redrawn.
    void refreshAll();
    void setPageHeader(const QString &text, bool enabled);
    void setPageFooter(const QString &text, bool enabled);

    // --- The shown revision's display settings and its place in the chain

    qint64 revisionPageColor() const;
    QString revisionMark() const;
    QString revisionLabel() const;
    bool showingRevisionPageColor() const;
    bool revisionMode() const;
    // The shown revision's uniqId while its revision mode is on, else none: the mark that inserted text
    // carries.
    std::optional<QString> revisionId() const;
    // The shown revision is the last one and not the first.
    bool revisionDeleteable() const;
    Revision &lastRevision() const;
    bool isLastRevision() const;
    bool isFirstRevision() const;
    Revision &firstRevision() const;

private:
    Result<void, Failure> stepToRevision(Revision &target);
    // Whether the revision the window is about to show passes checkRevisionIntegrity(); a damaged one is
    // logged with the refusal ("Revision 3 was not shown") and the technical cause.
    bool soundToShow(const Revision &target, const QString &refusal) const;
    // The window's document name as messages for the writer give it.
    QString documentName() const;

    EditorTopicContext m_context;
};
