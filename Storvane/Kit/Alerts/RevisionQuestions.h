#pragma once

#include "Foundation/Result.h"
#include "Services/LocalizedString.h"

class EditorController;
class MenuManager;
class QMessageBox;
class QWidget;

// The revision menu's questions, as the story panes' screens beside the Write pane ask them: on the asking
// screen's window, only the yes button acts, and a controller that cannot make or delete the revision says why
// in a notice. A screen or controller gone by the time of the answer makes the answer do nothing. Each answers
// the box it shows.
namespace RevisionQuestions {

// "New revision?", with the informative text the asking pane gives: each pane words it in its own way.
QMessageBox *askForNew(QWidget &screen, EditorController &controller, LocalizedString informativeText);
QMessageBox *askToDelete(QWidget &screen, EditorController &controller);
// The controller's failure to make, delete or step to a revision, under `title`; nothing when it succeeded.
void showFailure(QWidget *window, LocalizedString title, const Result<void, Failure> &result);
// The New Revision entry (on only on the last revision) and the Delete Revision entry (on while the
// revision can be deleted), added for the menus' current client; each asks its question on the screen.
// The screen and the controller must outlive the entries, which the client removes when it goes.
void addMenuEntries(MenuManager &menus, QWidget &screen, EditorController &controller,
                    LocalizedString informativeText);

} // namespace RevisionQuestions
