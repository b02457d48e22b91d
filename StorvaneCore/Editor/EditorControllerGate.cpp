// The table-of-contents test, the edit gate and the page broadcast of the editor controller.
#include "Editor/EditorController.h"

#include "Editor/Dispatcher.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/TocContainer.h"
#include "Selection/Selection.h"

// Answers whether the selection starts inside a table of contents, gates edits to the newest
// revision and sends the pages to the delegates. The first test climbs the parents from the start
// item; the root or a missing item gives false.
bool EditorController::insideTOC() const
{
    for (const BaseItem *item = selection().startItem(); item; item = item->parent()) {
        if (dynamic_cast<const Root *>(item))
            return false;
        if (dynamic_cast<const TocContainer *>(item))
            return true;
    }
    return false;
}

// A revision that has a successor is locked. Repeated refusals before the post action runs notify
// the delegates once.
bool EditorController::editable()
{
    if (!m_revision->next())
        return true;
    if (!notifyDelegatesThatTheyTriedToModifyAnOldRevision) {
        // Set before the calls, so a delegate that asks editable() again from its handler starts
        // no second round.
        notifyDelegatesThatTheyTriedToModifyAnOldRevision = true;
        m_delegates->forEachDelegate([](EditorDelegate &delegate) { delegate.triedToModifyLockedRevision(); });
    }
    // Opens the notification again once the dispatcher's pass is over.
    std::weak_ptr<const void> alive = m_lifetime;
    dispatcher().addPostAction(QStringLiteral("delete notification"), [this, alive] {
        if (!alive.expired())
            notifyDelegatesThatTheyTriedToModifyAnOldRevision = false;
    });
    return false;
}

// Each delegate receives all its pages before its own commit, and only then does the next
// delegate's turn come.
void EditorController::sendAllPages(bool commiting)
{
    m_delegates->forEachDelegate([&](EditorDelegate &delegate) {
        for (Page *page : chain())
            delegate.modified(*page);
        if (commiting)
            delegate.commitModifications();
    });
}
