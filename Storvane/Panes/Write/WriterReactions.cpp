// The Write pane's reactions to its editor: the item the caret left brings the location tree or the
// character list in line with what was typed, and the page buttons and the ruler follow the caret. Also
// the outline's what-to-show pop-up, which every window's outline follows.
#include "Writer.h"

#include "LocationRenameAlert.h"
#include "WriteOutlineColumn.h"

#include "Kit/Preferences/PreferenceAnnouncement.h"

#include "EditorView/ItemChangedHandler.h"
#include "Kit/Controls/SVButton.h"

#include "Editor/EditorController.h"
#include "Editor/EditorLocations.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/Figure.h"
#include "Model/ItemType.h"
#include "Model/Location.h"
#include "Model/Page.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Selection/Selection.h"
#include "Services/Constants.h"

#include "Foundation/UserDefaults.h"

#include <QComboBox>
#include <QWidget>

#include <algorithm>

namespace {

// Replace All's step between two replacements, answered by the pane's own reaction.
class WriterItemChangedHandler final : public ItemChangedHandler
{
public:
    explicit WriterItemChangedHandler(Writer &writer) : m_writer(writer) { }
    void itemChanged(BaseItem &oldItem, std::function<void()> executeAfter) override
    {
        m_writer.itemChangedCallback(&oldItem, std::move(executeAfter));
    }

private:
    Writer &m_writer;
};

// Still part of the document: a deleted item keeps its object until the context goes.
bool live(const BaseItem &item)
{
    return item.context() && !item.removedFromContext();
}

} // namespace

void Writer::installEditorReactions()
{
    if (!controllerAlive() || !m_window || m_locationRenameAlert)
        return;
    m_locationRenameAlert = std::make_unique<LocationRenameAlert>(*m_window, *m_controller);
    std::weak_ptr<const void> alive = m_lifetime;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    m_outlineImageObserver = ObserverRegistration(
        center, center.addObserver(outlineRelatedNotification, nullptr, [this, alive](const Notification &) {
            if (alive.expired())
                return;
            const int stored = PreferenceAnnouncement::outlineImage(UserDefaults::standard());
            if (stored >= 0 && stored < m_whatToShow->count())
                m_whatToShow->setCurrentIndex(stored);
        }));
}

ItemChangedHandler &Writer::itemChangedHandler()
{
    if (!m_itemChangedHandler)
        m_itemChangedHandler = std::make_unique<WriterItemChangedHandler>(*this);
    return *m_itemChangedHandler;
}

void Writer::selectionWasChanged(BaseItem *item, std::optional<qsizetype>, BaseItem *oldItem, std::optional<qsizetype>,
                                 bool insideUndo)
{
    if (!controllerAlive())
        return;
    if (oldItem && oldItem == item) {
        // Inside one item only the page may change (a paragraph can run over a page break).
        updatePageButtons();
        updateEditorBottomToolbar();
        return;
    }
    selectionReallyChanged(item, oldItem, insideUndo);
}

void Writer::updatePageButtons()
{
    if (!controllerAlive())
        return;
    Page *page = m_controller->selection().page();
    if (m_previousPage)
        m_previousPage->setEnabled(page && page->previous());
    if (m_nextPage)
        m_nextPage->setEnabled(page && page->next());
}

void Writer::selectionReallyChanged(BaseItem *item, BaseItem *oldItem, bool insideUndo)
{
    if (!controllerAlive())
        return;
    // Undo and redo put back the document as it was: nothing of it is to be brought in line.
    if (!insideUndo)
        itemChangedCallback(oldItem);
    updatePageButtons();
    updateEditorBottomToolbar();
    // The ruler is up while the caret is in a figure; the next item puts away a ruler the user keeps
    // hidden (so does a figure straight after a figure). Neither changes the kept choice.
    const bool rulerShown = !m_rulerView->isHidden();
    if (dynamic_cast<Figure *>(item) && !rulerShown)
        showRuler(true);
    else if (m_description && m_description->rulerHidden && rulerShown)
        hideRuler(true);
}

void Writer::itemChangedCallback(BaseItem *oldItem, std::function<void()> executeAfter)
{
    if (!executeAfter)
        executeAfter = [] {};
    if (!oldItem || !controllerAlive())
        return executeAfter();
    EditorController &controller = *m_controller;
    if (oldItem->type() == ItemType::intExt) {
        // A deleted heading, one without a scene or revision, and every heading of a book only run the
        // continuation; the others create, update or (after the question) rename their locations.
        controller.locations().updateLocations(oldItem, std::move(executeAfter));
        return;
    }
    auto *persona = dynamic_cast<Persona *>(oldItem);
    // A cue of another revision than the shown one would be tied to a character of the wrong revision;
    // an older revision is read only and keeps the characters its cues had.
    if (persona && live(*persona) && persona->revision() == &controller.revision()
        && !controller.revision().next()) {
        QHash<QString, Charakter *> table = Charakter::lookupTable(&controller.revision());
        persona->buildCharakter(table);
    }
    executeAfter();
}

void Writer::notification(const QString &)
{
    if (!controllerAlive())
        return;
    BaseItem *start = m_controller->selection().startItem();
    selectionReallyChanged(start, start, false);
}

void Writer::changeWhatToShow(int position)
{
    PreferenceAnnouncement::setOutlineImage(UserDefaults::standard(), position);
    m_outline->setWhatToShow(position);
}
