// The spelling commands of a window and the context menu's test for a misspelled word.
#include "Editor/EditorSpelling.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPointing.h"
#include "Editor/EditorPointingInternal.h"

#include "Editor/BackgroundTaskManager.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Selection/Selection.h"
#include "Text/SpellChecker.h"

#include <algorithm>

void EditorSpelling::toggleSpellChecking()
{
    setSpellChecking(!m_spellCheckingEnabled);
}

void EditorSpelling::setSpellChecking(bool on)
{
    m_spellCheckingEnabled = on;
    BackgroundTaskManager &tasks = m_context.controller.backgroundTasks();
    tasks.setSpelling(on);
    if (on)
        m_context.controller.rootItem().forSelfAndEachDescendant(
            [&tasks](BaseItem &item) { tasks.add(&item, BackgroundTaskType::spell); });
    else
        tasks.removeSpellingInfo(&m_context.controller.rootItem());
}

QStringList EditorSpelling::spellings(const QString &string) const
{
    QStringList guesses = m_context.controller.backgroundTasks().spellChecker().guesses(string);
    guesses.sort();
    return guesses;
}

void EditorSpelling::learnSpelling(BaseItem *item, const QString &string)
{
    m_context.controller.backgroundTasks().spellChecker().learnWord(string);
    checkAgainAfterAWordChange(item);
}

void EditorSpelling::ignoreSpelling(BaseItem *item, const QString &string)
{
    m_context.controller.backgroundTasks().spellChecker().ignoreWord(string);
    checkAgainAfterAWordChange(item);
}

void EditorSpelling::checkAgainAfterAWordChange(BaseItem *item)
{
    BackgroundTaskManager &tasks = m_context.controller.backgroundTasks();
    // The item first: its underline is the one the user is looking at.
    tasks.add(item, BackgroundTaskType::spell);
    m_context.controller.rootItem().forSelfAndEachDescendant(
        [&tasks](BaseItem &each) { tasks.add(&each, BackgroundTaskType::spell); });
}

// --- The context menu's hit test --------------------------------------------------------------------------

using namespace EditorPointingInternal;

bool EditorSpelling::insideTypo(const PagePoint &point) const
{
    const std::optional<SelectionInfo> place = m_context.controller.pointing().selectionInfo(point);
    if (!place || !place->offset || !place->item)
        return false;
    const std::optional<QSet<TextRange>> typos = m_context.controller.backgroundTasks().typos(place->item);
    if (!typos)
        return false;
    const qsizetype at = utf16Place(*place->item, *place->offset);
    return std::any_of(typos->begin(), typos->end(), [at](const TextRange &typo) { return typo.contains(at); });
}
