// The spelling commands of the editor controller and its answer to the background tasks.
#include "Editor/EditorController.h"

#include "Editor/BackgroundTaskManager.h"
#include "Layout/CanvasContainer.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Text/SpellChecker.h"

#include "Foundation/FatalError.h"

BackgroundTaskManager &EditorController::backgroundTasks() const
{
    auto *tasks = dynamic_cast<BackgroundTaskManager *>(&backgroundTaskManager());
    if (!tasks)
        fatalError(QStringLiteral("The editor controller's package has no background task manager of the editor"));
    return *tasks;
}

void EditorController::taskHasNewInfo(BaseItem *item)
{
    if (!item)
        return;
    if (Proxy *proxy = proxies().proxyFor(*item))
        canvases().addToRefreshArea(*proxy);
    canvases().refreshArea();
}

void EditorController::toggleSpellChecking()
{
    setSpellChecking(!spellCheckingEnabled);
}

void EditorController::setSpellChecking(bool on)
{
    spellCheckingEnabled = on;
    BackgroundTaskManager &tasks = backgroundTasks();
    tasks.setSpelling(on);
    if (on)
        rootItem().forSelfAndEachDescendant([&tasks](BaseItem &item) { tasks.add(&item, BackgroundTaskType::spell); });
    else
        tasks.removeSpellingInfo(&rootItem());
}

QStringList EditorController::spellings(const QString &string) const
{
    QStringList guesses = backgroundTasks().spellChecker().guesses(string);
    guesses.sort();
    return guesses;
}

void EditorController::learnSpelling(BaseItem *item, const QString &string)
{
    backgroundTasks().spellChecker().learnWord(string);
    checkAgainAfterAWordChange(item);
}

void EditorController::ignoreSpelling(BaseItem *item, const QString &string)
{
    backgroundTasks().spellChecker().ignoreWord(string);
    checkAgainAfterAWordChange(item);
}

void EditorController::checkAgainAfterAWordChange(BaseItem *item)
{
    BackgroundTaskManager &tasks = backgroundTasks();
    // The item first: its underline is the one the user is looking at.
    tasks.add(item, BackgroundTaskType::spell);
    rootItem().forSelfAndEachDescendant([&tasks](BaseItem &each) { tasks.add(&each, BackgroundTaskType::spell); });
}
