/*
 * Feeds a list of characters: which rows pass the filter, their order, text and icon, and what
 * creating, renaming, deleting and the row menu do. Creating, renaming and deleting all go through
 * the controller's story bible, and nothing here edits a character directly. The page is held as a
 * weak pointer, so each use checks it first, again inside work that runs later. Sorting, row label
 * and touch strip all read fullname(), which keeps them in agreement.
 */
#include "OrganizerCharactersListDelegate.h"

#include "OrganizeCharactersViewController.h"

#include "Kit/Alerts/Alerts.h"
#include "Kit/Binding/BoundTextField.h"
#include "Kit/Lists/DefaultListViewRow.h"
#include "Kit/Lists/ImageCache.h"
#include "Kit/Lists/ListTouchBarItems.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Lists/NamedListOrder.h"
#include "Kit/Lists/SVTableView.h"
#include "Kit/Panes/Jumps.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/Window/SVWindow.h"

#include "Editor/EditorController.h"
#include "Editor/EditorStoryBible.h"
#include "Foundation/MainQueue.h"
#include "Services/Localization.h"

OrganizerCharactersListDelegate::OrganizerCharactersListDelegate(EditorController &controller,
                                                                 SelectionObjects *selectionObjects,
                                                                 QWidget *parentView, PackageManager &packageManager,
                                                                 OrganizeCharactersViewController *master)
    : ListViewDelegate<Charakter>(controller, packageManager, selectionObjects, parentView)
    , master(master)
{
}

bool OrganizerCharactersListDelegate::shouldBeShown(Charakter *element, const QString &string)
{
    // A null element is filtered out before matches() is called on it.
    return element && element->matches(string);
}

bool OrganizerCharactersListDelegate::isSmaller(Charakter *element, Charakter *than)
{
    // Both pointers are dereferenced unchecked, so the caller must pass two real characters.
    return isListedBefore(*element, element->fullname(), *than, than->fullname());
}

Charakter *OrganizerCharactersListDelegate::create()
{
    // The page has to learn of the new character before this returns, because the list selects the
    // row only afterwards and the page waits for that selection.
    Charakter *made = controller->storyBible().createCharakterAtCaret();
    if (master)
        master->nameWhenShown(made);
    // The list selects the new row first; the name field takes the focus after that.
    QPointer<OrganizeCharactersViewController> page = master;
    MainQueue::shared().post([page] {
        // This runs on a later turn of the queue, when the page may already be destroyed; the
        // captured QPointer is null then.
        if (!page || !page->name)
            return;
        // In a window of another class the cast gives null, and plain Qt focus is used instead.
        if (auto *window = qobject_cast<SVWindow *>(page->window()))
            window->makeFirstResponder(page->name);
        else
            page->name->setFocus(Qt::OtherFocusReason);
    });
    return made;
}

void OrganizerCharactersListDelegate::destroy(ListView<Charakter> &, Charakter *element)
{
    if (!element)
        return;
    // An empty character goes at once, without its cues being counted, and with a different flag
    // than the deletion at the end.
    if (element->emptyString()) {
        controller->storyBible().destroy(*element, true);
        return;
    }
    // A speaking character stays: with 3 cues the notice shows its description and "3", and the
    // return skips the deletion. Only a count of 0 reaches the last line.
    const int cues = controller->storyBible().speaks(*element);
    if (cues > 0) {
        Alerts::showNotice(parentView ? parentView->window() : nullptr,
                           loc(LocalizedString::WRITE_CHARACTER_LIST_ALERT_DELETE_CHARACTER),
                           loc(LocalizedString::WRITE_CHARACTER_LIST_ALERT_DELETE_CHARACTER_INFO,
                               QStringList{element->description(), QString::number(cues)}),
                           loc(LocalizedString::WRITE_ALERT_OK), std::nullopt);
        return;
    }
    controller->storyBible().destroy(*element, false);
}

std::shared_ptr<ListRowView> OrganizerCharactersListDelegate::view(ListView<Charakter> &, Charakter *element, QSizeF,
                                                                   int)
{
    return std::make_shared<DefaultListViewRow<Charakter>>(*this, element, true);
}

std::optional<QImage> OrganizerCharactersListDelegate::icon(Charakter *element)
{
    if (!element)
        return std::nullopt;
    return ImageCache::of(*packageManager).cache(*packageManager, *element, CacheVersion::smallRoundedGrayBorder);
}

void OrganizerCharactersListDelegate::whenEdit(Charakter *element, const QString &string)
{
    // The text is handed on exactly as typed, without trimming or a check for an empty name.
    if (element)
        controller->storyBible().renameCharakter(*element, string);
}

std::vector<Action> OrganizerCharactersListDelegate::actions(Charakter *element)
{
    if (!element)
        return {};
    // The menu may outlive the page or the character: the entry checks both first.
    QPointer<OrganizeCharactersViewController> page = master;
    std::vector<Action> menu;
    menu.emplace_back(loc(LocalizedString::WRITE_CHARACTER_GO_TO_ANALYZE_CHARACTER), true, false, [page, element] {
        if (!page || element->removedFromContext())
            return;
        // Without a jumping document for the page's pane, choosing the entry does nothing.
        if (JumpingDocument *document = Jumps::documentOf(page->paneDescription().document()))
            Jumps::toAnalyze(*document, *element);
    });
    return menu;
}

QString OrganizerCharactersListDelegate::labelValue(Charakter *element)
{
    return element ? element->fullname() : QString();
}

void OrganizerCharactersListDelegate::extraTouchBarItems(TouchBarBuilder &touchbarBuilder)
{
    ListTouchBarItems::addRows(touchbarBuilder, *this, [](Charakter &charakter) { return charakter.fullname(); });
}
