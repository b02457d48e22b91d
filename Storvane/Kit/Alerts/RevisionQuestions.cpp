/*
 * Connects the revision commands to their confirmation boxes. A menu entry's action asks the
 * question, a yes runs the chosen EditorRevisions operation through revisionQuestionAnswer(), and
 * its result goes to showFailure(), which opens a notice only on an error. Since the boxes return
 * at once, the answer may come much later and checks again that screen and controller still exist.
 */
#include "Kit/Alerts/RevisionQuestions.h"

#include "Kit/Alerts/Alerts.h"
#include "Kit/Menu/MenuManager.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Services/Localization.h"

#include <QPointer>
#include <QWidget>

namespace {

// Runs `act` on the controller and tells its failure, unless the screen or the controller went first.
std::function<void()> revisionQuestionAnswer(QWidget &screen, EditorController &controller, LocalizedString title,
                                             Result<void, Failure> (EditorRevisions::*act)())
{
    // The controller is held as a plain pointer, used only after its lifetime token has been
    // tested; the screen's QPointer turns null by itself when the widget is destroyed.
    return [screen = QPointer<QWidget>(&screen), controller = &controller, alive = controller.lifetime(), title, act] {
        if (!screen || alive.expired())
            return;
        RevisionQuestions::showFailure(screen->window(), title, (controller->revisions().*act)());
    };
}

} // namespace

namespace RevisionQuestions {

QMessageBox *askForNew(QWidget &screen, EditorController &controller, LocalizedString informativeText)
{
    // One text serves as the question, the yes button and the title of a failure notice. The empty
    // closure for no selects the overload without suppression, so the question cannot be switched
    // off.
    return Alerts::show(screen.window(), loc(LocalizedString::WRITE_ALERT_NEW_REVISION), loc(informativeText),
                        loc(LocalizedString::WRITE_ALERT_NEW_REVISION),
                        loc(LocalizedString::WRITE_ALERT_NEW_REVSION_CANCEL),
                        revisionQuestionAnswer(screen, controller, LocalizedString::WRITE_ALERT_NEW_REVISION,
                                               &EditorRevisions::newRevision),
                        [] {});
}

QMessageBox *askToDelete(QWidget &screen, EditorController &controller)
{
    return Alerts::show(screen.window(), loc(LocalizedString::WRITE_ALERT_DELETE), loc(LocalizedString::WRITE_ALERT_DELETE_INFO),
                        loc(LocalizedString::WRITE_ALERT_DELETE_BUTTIN),
                        loc(LocalizedString::WRITE_ALERT_NEW_REVSION_CANCEL),
                        revisionQuestionAnswer(screen, controller, LocalizedString::WRITE_ALERT_DELETE,
                                               &EditorRevisions::deleteRevision),
                        [] {});
}

void showFailure(QWidget *window, LocalizedString title, const Result<void, Failure> &result)
{
    // No code is passed, so a failure notice has no box to suppress it.
    if (!result.ok())
        Alerts::showNotice(window, loc(title), result.error().message(), loc(LocalizedString::WRITE_ALERT_OK),
                           std::nullopt);
}

void addMenuEntries(MenuManager &menus, QWidget &screen, EditorController &controller,
                    LocalizedString informativeText)
{
    menus.add(MenuItemId::menuNewRevision);
    // currentMenuEntry() is set up right after its add(), before the next entry is added. The
    // checker reads the revision state each time it is called.
    menus.currentMenuEntry()->checker = [&controller] { return controller.revisions().isLastRevision(); };
    menus.currentMenuEntry()->action = [&screen, &controller, informativeText] {
        askForNew(screen, controller, informativeText);
    };
    menus.add(MenuItemId::menuDeleteRevision);
    menus.currentMenuEntry()->checker = [&controller] { return controller.revisions().revisionDeleteable(); };
    menus.currentMenuEntry()->action = [&screen, &controller] { askToDelete(screen, controller); };
}

} // namespace RevisionQuestions
