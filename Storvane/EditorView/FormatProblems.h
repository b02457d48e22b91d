#pragma once

#include "EditorViewTool.h"

#include "Editor/FindTypes.h"
#include "Services/LocalizedString.h"

#include <QPointer>

#include <memory>
#include <optional>

class BaseItem;
class EditorController;
class EditorView;
class QAbstractButton;
class QDialog;
class QLabel;
class QMessageBox;

// The format-problem finder of one editor view: a tool window that walks through the script from the
// caret, selects each spot with a format problem, shows what is wrong, and repairs it on Fix. It is
// built from the "FormatProblems" interface once per view, a child of the view, and is shown and hidden
// from then on. Every action does nothing once the view's controller has gone. Main thread only.
class FormatProblems final : public EditorViewTool
{
    Q_OBJECT

public:
    // The view's finder, built on first use.
    static FormatProblems &of(EditorView &view) { return toolOf<FormatProblems>(view); }
    // The view's finder when it has been built, else null.
    static FormatProblems *existing(const EditorView &view) { return existingToolOf<FormatProblems>(view); }

    ~FormatProblems() override;

    // Outlets, filled by the interface.
    QPointer<QDialog> findFormatProblemsWindow;
    QPointer<QLabel> findFormatProblemLabel;
    QPointer<QAbstractButton> fixFormatProblemButton;
    QPointer<QAbstractButton> nextFormatProblemButton;

    // The problem shown last; kept when a search ends without one.
    BaseItem *itemWhereLastFormatProblemWasFound() const { return m_item; }
    std::optional<LocalizedString> lastFormatProblem() const { return m_problem; }
    // The end-of-search alert while it is open, else null.
    QMessageBox *endAlert() const;

    // Shows the window and the first problem from the paragraph at the caret on.
    void searchFormatProblems();
    // Selects the problem's characters and shows its text; without a problem hides the window and asks
    // on the view's window whether to search again from the first editable paragraph.
    void processFormatProblem(const std::optional<ItemFormatProblem> &problem);
    // The first problem after the paragraph at the caret; Fix is enabled afterwards.
    void nextFormatProblem();
    // Repairs the problem shown last (when there is one) and disables Fix.
    void fixFormatProblem();

private:
    friend class EditorViewTool;
    explicit FormatProblems(EditorView &view);
    void showWindow();
    void restart();

    // Objects of the document stay allocated while it is open; a deleted one answers removedFromContext.
    BaseItem *m_item = nullptr;
    std::optional<LocalizedString> m_problem;
    QPointer<QMessageBox> m_endAlert;
};
