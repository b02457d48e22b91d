/*
 * Steps the user through format problems one at a time. The first search, the next step and the
 * restart hand their result to one routine, which either selects the problem's text and remembers
 * it for repair, or ends the round with an alert that can start it again. The tool window comes
 * from a builder function that fills the finder's outlets, and the later code uses them without
 * testing for null. The searching and repairing methods fetch the controller on each call and
 * return when it is null.
 */
#include "FormatProblems.h"

#include "EditorView.h"

#include "Editor/EditorSelecting.h"
#include "Kit/Alerts/Alerts.h"
#include "Editor/EditorController.h"
#include "Editor/EditorFormatProblems.h"
#include "Foundation/FatalError.h"
#include "Model/BaseItem.h"
#include "Services/Bundle.h"
#include "Services/Localization.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString formatProblemsInterfaceName = QStringLiteral("FormatProblems");

QList<QObject *> buildFormatProblemsInterface(QObject *owner)
{
    auto *finder = qobject_cast<FormatProblems *>(owner);
    // The cast answers null for a null owner as well as for one of another class; neither has
    // outlets to fill.
    if (!finder)
        fatalError(QStringLiteral("The FormatProblems interface needs its problem finder as the owner"));
    // Being a child of the editor view, the dialog is destroyed together with it.
    auto *window = new QDialog(&finder->editorView(), Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setObjectName(formatProblemsInterfaceName);
    window->setWindowTitle(QStringLiteral("Format Problems"));
    window->setModal(false);
    auto *layout = new QVBoxLayout(window);
    auto *label = new QLabel(window);
    label->setMinimumWidth(280);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *fix = new QPushButton(QStringLiteral("Fix"), window);
    auto *next = new QPushButton(QStringLiteral("Next"), window);
    for (QPushButton *button : {fix, next}) {
        // Push buttons in a QDialog are auto-default, so without this the Return key could press
        // one of them.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    finder->findFormatProblemsWindow = window;
    finder->findFormatProblemLabel = label;
    finder->fixFormatProblemButton = fix;
    finder->nextFormatProblemButton = next;
    QObject::connect(fix, &QPushButton::clicked, finder, &FormatProblems::fixFormatProblem);
    QObject::connect(next, &QPushButton::clicked, finder, &FormatProblems::nextFormatProblem);
    return {window};
}

} // namespace

FormatProblems::FormatProblems(EditorView &view)
    : EditorViewTool(view, QStringLiteral("format-problem finder"))
{
    loadInterface(formatProblemsInterfaceName, buildFormatProblemsInterface, findFormatProblemsWindow);
}

FormatProblems::~FormatProblems() = default;

QMessageBox *FormatProblems::endAlert() const
{
    return m_endAlert;
}

void FormatProblems::showWindow()
{
    showToolWindow(*findFormatProblemsWindow);
}

void FormatProblems::searchFormatProblems()
{
    EditorController *controller = this->controller();
    if (!controller)
        return;
    // Comes before the search, because a search without a result hides the window again.
    showWindow();
    processFormatProblem(controller->formatProblems().findFormatProblem());
}

void FormatProblems::processFormatProblem(const std::optional<ItemFormatProblem> &found)
{
    EditorController *controller = this->controller();
    if (!controller)
        return;
    // A result without an item counts as the end of the search, just like no result.
    if (found && found->item) {
        BaseItem &item = *found->item;
        // Item and key are kept together, so that Fix repairs this problem wherever the caret is
        // by then.
        m_item = &item;
        m_problem = found->problem.key;
        // Both ends lie in the same item: start 4 with length 2 selects from 4 to 6.
        controller->selecting().select(item, found->problem.start, item, found->problem.start + found->problem.length);
        editorView().centerCaretIfNotVisible();
        findFormatProblemLabel->setText(loc(found->problem.key));
        if (found->problem.key == LocalizedString::FORMAT_PROBLEM_SPACE_AT_BORDER)
            fixFormatProblemButton->setEnabled(true);
        return;
    }
    findFormatProblemsWindow->hide();
    controller->selecting().collapse(true);
    // The alert's answer may come after the finder is gone; the guarded pointer is then null and
    // the restart is skipped.
    QPointer<FormatProblems> self = this;
    m_endAlert = Alerts::show(
        editorView().window(), loc(LocalizedString::WRITE_FORMATING_NO_PROBLEMS),
        loc(LocalizedString::WRITE_FORMATING_CORRECTLY_FORMATTED), loc(LocalizedString::WRITE_ALERT_OK),
        loc(LocalizedString::WRITE_FORMATING_RESTART), [] {},
        [self] {
            if (self)
                self->restart();
        });
}

void FormatProblems::restart()
{
    EditorController *controller = this->controller();
    if (!controller)
        return;
    // The search starts at the caret, so the caret has to go to the top first.
    controller->selecting().selectFirstEditable();
    showWindow();
    processFormatProblem(controller->formatProblems().findFormatProblem());
}

void FormatProblems::nextFormatProblem()
{
    if (EditorController *controller = this->controller()) {
        processFormatProblem(controller->formatProblems().nextFormatProblem());
        fixFormatProblemButton->setEnabled(true);
    }
}

void FormatProblems::fixFormatProblem()
{
    EditorController *controller = this->controller();
    if (!controller || !m_item || !m_problem)
        return;
    // An item deleted since it was found is left alone, but the button is disabled all the same.
    if (!m_item->removedFromContext())
        controller->formatProblems().fixFormatProblem(*m_item, *m_problem);
    fixFormatProblemButton->setEnabled(false);
}
