// The spelling commands of the editor controller, its answer to the background tasks and the context
// menu's hit tests.
#include "Editor/EditorController.h"

#include "Editor/BackgroundTaskManager.h"
#include "Layout/CanvasContainer.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/IntExt.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Selection/Selection.h"
#include "Text/SpellChecker.h"
#include "Text/TextUnits.h"

#include "Foundation/FatalError.h"

#include <algorithm>

// A package with another kind of manager ends in fatalError instead of a null result, so the
// callers here use the reference unchecked.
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
    // An item without a proxy adds no area, but the refresh below still runs for whatever was
    // gathered earlier.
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
    // The manager learns the new state before any task is queued, so the tasks never arrive while
    // it still has spelling switched off.
    tasks.setSpelling(on);
    // Switching on queues a spelling task for the root and every descendant; switching off removes
    // the spelling information, starting from the root.
    if (on)
        rootItem().forSelfAndEachDescendant([&tasks](BaseItem &item) { tasks.add(&item, BackgroundTaskType::spell); });
    else
        tasks.removeSpellingInfo(&rootItem());
}

QStringList EditorController::spellings(const QString &string) const
{
    QStringList guesses = backgroundTasks().spellChecker().guesses(string);
    // The sort is case sensitive, so "Zoo" comes before "apple", and the order in which the
    // checker returned its guesses is lost.
    guesses.sort();
    return guesses;
}

// The word is learned before the tasks are queued, so that the new checks already know it.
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
    // The same word can stand in other items too, so the whole tree is queued again, not just the
    // item clicked.
    rootItem().forSelfAndEachDescendant([&tasks](BaseItem &each) { tasks.add(&each, BackgroundTaskType::spell); });
}

// --- The context menu's hit tests --------------------------------------------------------------------------

namespace {

// The caret place's offset as a UTF-16 position of its item's text, no further than the text before its
// static suffix.
qsizetype utf16Place(const BaseItem &item, qsizetype offset)
{
    const Text *text = item.text();
    const QString string = text ? text->string().value_or(QString()) : QString();
    // Offsets count characters: behind one emoji of two UTF-16 units and one letter, offset 2
    // becomes position 3.
    return std::min(item.length(), TextUnits::utf16Offset(string, offset));
}

} // namespace

IntExt *EditorController::insideIntExtPrefix(const PagePoint &point) const
{
    const std::optional<SelectionInfo> place = selectionInfo(point);
    if (!place || !place->offset)
        return nullptr;
    // A place without an item needs no check of its own, since the cast of a null pointer gives
    // null.
    auto *heading = dynamic_cast<IntExt *>(place->item);
    if (!heading)
        return nullptr;
    // The comparison is strict and in UTF-16 units on both sides: with the prefix "INT." positions
    // 0 to 3 are inside, and 4, where the heading's own text starts, is not.
    return utf16Place(*heading, *place->offset) < heading->staticPrefix().size() ? heading : nullptr;
}

bool EditorController::insideTypo(const PagePoint &point) const
{
    const std::optional<SelectionInfo> place = selectionInfo(point);
    if (!place || !place->offset || !place->item)
        return false;
    const std::optional<QSet<TextRange>> typos = backgroundTasks().typos(place->item);
    if (!typos)
        return false;
    // The caret offset counts characters, so it is converted to a UTF-16 position before it is
    // compared with the typo ranges.
    const qsizetype at = utf16Place(*place->item, *place->offset);
    return std::any_of(typos->begin(), typos->end(), [at](const TextRange &typo) { return typo.contains(at); });
}

// A point that yields no caret place is outside the selection.
bool EditorController::isInsideSelection(const PagePoint &point) const
{
    const std::optional<SelectionInfo> place = selectionInfo(point);
    return place && selection().contains(*place);
}
