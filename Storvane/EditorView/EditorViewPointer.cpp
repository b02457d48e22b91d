// The page editor's pointer side: view points to page points, the binder's hits, dragging with
// autoscroll, hover, the context menu and the scene heading's prefix menu.
#include "EditorView.h"

#include "BinderHitArea.h"
#include "PageView.h"
#include "SpellingMenu.h"

#include "Editor/EditorClipboard.h"
#include "Editor/EditorController.h"
#include "Editor/EditorDeleting.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorPointing.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorSpelling.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/UndoStep.h"
#include "Model/Charakter.h"
#include "Model/IntExt.h"
#include "Model/Location.h"
#include "Model/Note.h"
#include "Model/Props.h"
#include "Model/Revision.h"
#include "Selection/Selection.h"
#include "Selection/SelectionObjects.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Kit/Controls/SVCheckbox.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace {

using Category = SelectionObjectsCategory;
using Kind = SelectionObjectsKind;

// Story-bible names come from the selection's first characters.
constexpr int nameSourceLength = 20;

// Adds an entry whose action runs on the view's controller while both live.
void addEntry(QMenu &menu, EditorView &view, const QString &title, bool enabled,
              std::function<void(EditorController &)> action)
{
    // The menu pops up without blocking, so the view can be destroyed before an entry is chosen.
    // The weak pointer is null then and the action does not run.
    QPointer<EditorView> self(&view);
    menu.addAction(new SVMenuItem(title, enabled, QImage(), [self, action](SVMenuItem *) {
        if (self && self->controller() && self->controller()->objectContext())
            action(*self->controller());
    }, &menu));
}

// A null object is passed on as an empty optional, so select is called even when there is nothing
// to select.
void selectPlanningObject(EditorController &controller, Kind kind, ManagedObject *object)
{
    if (SelectionObjects *objects = controller.selectionObjects()) {
        std::optional<SelectedObject> selected;
        if (object)
            selected = SelectedObject(object);
        objects->select(Category::select, kind, selected, true, SelectionMode::set, false);
    }
}

// Opens the inspector's page of that number.
void selectInspectorPage(EditorController &controller, qint64 page)
{
    if (SelectionObjects *objects = controller.selectionObjects())
        objects->select(Category::stateCategory, Kind::aggregation, std::optional<SelectedObject>(page), true,
                        SelectionMode::set, true);
}

// The result keeps the order of the objects and any duplicates. The objects must not be null,
// since each is asked for its name.
template <typename Named>
QStringList namesOf(const std::vector<Named *> &objects)
{
    QStringList names;
    for (const Named *object : objects)
        names << object->name();
    return names;
}

// Makes a character, location or prop at the caret in one undo step called `stepName`: it is named `name`,
// joins the caret's paragraph and opens its inspector `page`, and is selected as a planning object of `kind`.
template <typename Entity>
void createNamedAtCaret(EditorController &controller, const QString &stepName, Entity *(EditorStoryBible::*create)(),
                        const QString &name, qint64 page, Kind kind)
{
    // This has to stay a named local: it lives until the function returns, so creating, naming and
    // linking all happen while the step exists.
    const UndoStep step(controller, stepName);
    Entity *entity = (controller.storyBible().*create)();
    if (entity) {
        entity->setName(name);
        // The menu entries that lead here need a range, so the selection is reduced to a caret
        // before the entity joins the paragraph.
        controller.selection().collapse(true);
        controller.storyBible().addToItem(*entity);
        selectInspectorPage(controller, page);
    }
    // Runs after a failed creation too. The entity is null then, and the planning selection is
    // given an empty value.
    selectPlanningObject(controller, kind, entity);
}

// One row of the prefix menu: the title shown, the type string handed to IntExt::set, and the test
// telling whether the heading has that prefix already.
struct PrefixEntry
{
    LocalizedString title;
    const char *type;
    bool (IntExt::*already)() const;
};

const std::array<PrefixEntry, 3> prefixEntries = {{
    {LocalizedString::WRITE_CONTEXTUAL_MENU_TO_INT, "Interior", &IntExt::isInt},
    {LocalizedString::WRITE_CONTEXTUAL_MENU_TO_EXT, "Exterior", &IntExt::isExt},
    {LocalizedString::WRITE_CONTEXTUAL_MENU_TO_INT_EXT, "Interior/Exterior", &IntExt::isIntExt},
}};

// The context menu uses the first value and always moves the caret to the heading. The menu opened
// by change uses the second, which leaves a selection that starts elsewhere where it is.
enum class AfterPrefix { caretToHeading, caretToHeadingWhenThere };

// The prefixes the heading does not have yet. An entry changes the prefix, then puts the caret at the
// heading's start (always, or only when the selection starts there) and has every view refresh.
void addPrefixEntries(QMenu &menu, EditorView &view, IntExt &heading, AfterPrefix after)
{
    for (const PrefixEntry &entry : prefixEntries) {
        // The heading's present prefix is left out. If only isInt answers true, the menu gets the
        // entries for "Exterior" and "Interior/Exterior".
        if ((heading.*entry.already)())
            continue;
        IntExt *target = &heading;
        const QString type = QString::fromLatin1(entry.type);
        // The heading may be taken out of its context while the menu is open, so the action checks
        // that first and then changes nothing.
        addEntry(menu, view, loc(entry.title), true, [target, type, after](EditorController &controller) {
            if (target->removedFromContext())
                return;
            Revision *revision = target->revision();
            // The change carries the id of the heading's revision, or no id when the heading has
            // no revision.
            target->set(type, revision ? revision->revisionId() : std::nullopt);
            if (after == AfterPrefix::caretToHeading) {
                controller.selecting().select(*target, 0, false);
            } else {
                // The start item is compared only once a selection is known to exist. The reselect
                // below runs whether or not the caret was moved.
                if (controller.selection().exists() && controller.selecting().startItem() == target)
                    controller.selecting().select(*target, 0, false);
                controller.selection().reselect(false);
            }
        });
    }
}

} // namespace

// Page points -----------------------------------------------------------------------------------------------

std::optional<PagePoint> EditorView::pagePointFor(const QPointF &pixel) const
{
    // The zoom is a divisor below, so a zero or negative factor gives no point at all.
    if (m_zoomFactor <= 0)
        return std::nullopt;
    for (Page *page : m_pages) {
        // Each page in m_pages needs an entry in m_frames, because at() does not supply a default.
        // With a frame at (20, 30) and zoom 2, the pixel (120, 230) becomes (50, 100) on that
        // page.
        const QRect &frame = m_frames.at(page);
        if (QRectF(frame).contains(pixel))
            return PagePoint{(pixel - QPointF(frame.topLeft())) / m_zoomFactor, page};
    }
    // A pixel between or beside the pages belongs to none of them, and callers have to handle the
    // empty result.
    return std::nullopt;
}

void EditorView::mouseMoveEvent(QMouseEvent *event)
{
    // Hover is only for moves with no button held; with a button down the base class gets the
    // event.
    if (event->buttons() != Qt::NoButton || !controllerAlive()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const std::optional<PagePoint> point = pagePointFor(event->position());
    if (!point)
        return;
    PageView *view = viewFor(*point->page);
    // A page view can opt out of hover. A page without a view does not stop the move from being
    // reported.
    if (view && view->ignoresPointerMoves())
        return;
    m_controller->pointing().pointingDeviceMoved(*point);
}

// The binder -------------------------------------------------------------------------------------------------

bool EditorView::left2Click(const PagePoint &point, QMouseEvent &, PageView &)
{
    if (!m_binder)
        return false;
    const std::optional<QRectF> area = m_binder->hitArea();
    // The point is scaled back to view pixels measured from its page's corner, so the hit area is
    // compared in that measure and not in canonical units.
    return area && area->contains(point.canonical * m_zoomFactor);
}

bool EditorView::leftClick(const PagePoint &point, QMouseEvent &event, PageView &pageView)
{
    if (!left2Click(point, event, pageView))
        return false;
    // After the mouse-up has finished.
    QPointer<EditorView> self(this);
    // The position is copied out now because the event no longer exists when the posted block
    // runs. The view and the binder are checked again there for the same reason.
    const QPoint global = event.globalPosition().toPoint();
    MainQueue::shared().post([self, global] {
        if (self && self->m_binder)
            self->m_binder->showBindDialog(global);
    });
    return true;
}

// Dragging -------------------------------------------------------------------------------------------------

void EditorView::mouseDragged(const PagePoint &point)
{
    if (!controllerAlive())
        return;
    m_controller->pointing().drag(point);
    // The pointer is kept in the coordinates of the view's parent. With a frame at (20, 30), zoom
    // 2, point (50, 100) and the view at (0, -500), it is (120, -270), which lies above the
    // visible area. Without a page or a frame the former pointer stays.
    if (const std::optional<QRect> frame = point.page ? frameFor(*point.page) : std::nullopt)
        m_dragPointer = QPointF(frame->topLeft()) + point.canonical * m_zoomFactor + QPointF(pos());
    // One tick is pending at a time. Further moves only update m_dragPointer, which the next tick
    // reads.
    if (m_autoscrollTask)
        return;
    scheduleStep(m_autoscrollTask, autoscrollMs, &EditorView::autoscrollTick);
}

void EditorView::autoscrollTick()
{
    // Cleared before the early return, so that the next drag finds no pending task and can start
    // the ticks again.
    m_autoscrollTask.reset();
    if (!controllerAlive() || !m_controller->pointing().draggingBeingPerformed)
        return;
    QWidget *clip = clipView();
    // Only a pointer above or below the clip scrolls; inside it the tick just schedules the next
    // one.
    if (clip && (m_dragPointer.y() < 0 || m_dragPointer.y() > clip->height())) {
        // The pointer stays where it is on the screen while the pages move under it.
        if (const std::optional<PagePoint> point = pagePointFor(m_dragPointer - QPointF(pos())))
            m_controller->pointing().drag(*point);
        // The signed distance past the edge is the scroll step, so pulling further scrolls faster.
        // In a clip 600 high, y = 612 gives 12 and y = -7 gives -7. The scroll bar limits the new
        // value to its own range.
        const double beyond = m_dragPointer.y() < 0 ? m_dragPointer.y() : m_dragPointer.y() - clip->height();
        QScrollBar *bar = scrollArea()->verticalScrollBar();
        bar->setValue(bar->value() + int(std::lround(beyond)));
    }
    scheduleStep(m_autoscrollTask, autoscrollMs, &EditorView::autoscrollTick);
}

void EditorView::stopAutoscroll()
{
    // Cancels the tick still waiting, if there is one.
    unschedule(m_autoscrollTask);
}

// Menus ----------------------------------------------------------------------------------------------------

bool EditorView::windowShowsSheet() const
{
    const QWidget *own = window();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        // A sheet here is another visible, window-modal top-level widget whose parent lies in this
        // view's window. Application-modal dialogs and sheets of other windows do not count.
        if (top != own && top->isVisible() && top->windowModality() == Qt::WindowModal && top->parentWidget()
            && top->parentWidget()->window() == own)
            return true;
    }
    return false;
}

QMenu *EditorView::shownMenu() const
{
    // A menu that exists but is hidden counts as none.
    return m_shownMenu && m_shownMenu->isVisible() ? m_shownMenu.data() : nullptr;
}

void EditorView::popUp(std::unique_ptr<QMenu> menu, const QPoint &globalPosition)
{
    if (m_shownMenu)
        m_shownMenu->close();
    // Ownership passes from the unique_ptr to the menu itself, which Qt deletes when it closes.
    // That is needed because popup returns at once, while the menu is still open.
    QMenu *shown = menu.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    m_shownMenu = shown;
    shown->popup(globalPosition);
}

void EditorView::rightClick(const PagePoint &point, QMouseEvent &event, PageView &)
{
    if (!controllerAlive() || windowShowsSheet())
        return;
    // A click inside a selected range keeps it; elsewhere the word under the pointer is selected, so
    // that the editing entries have something to act on.
    if (m_controller->selecting().collapsed() || !m_controller->pointing().isInsideSelection(point))
        m_controller->pointing().selectWord(point);
    // The menu is built after the word selection above, because its entries take their enabled
    // state from the selection at that moment.
    popUp(contextMenuFor(point), event.globalPosition().toPoint());
}

void EditorView::contextMenuEvent(QContextMenuEvent *event)
{
    // The right button is the page view's; the Menu key opens the menu at the caret.
    if (event->reason() != QContextMenuEvent::Keyboard || !controllerAlive() || windowShowsSheet()) {
        event->ignore();
        return;
    }
    const std::optional<QRect> bar = caretRectInView();
    // The caret's centre stands in for the pointer. Without a caret on a page there is no point
    // and no menu opens.
    const std::optional<PagePoint> point = bar ? pagePointFor(QPointF(bar->center())) : std::nullopt;
    if (!point)
        return;
    if (m_controller->selecting().collapsed() || !m_controller->pointing().isInsideSelection(*point))
        m_controller->pointing().selectWord(*point);
    // Opens below the caret, at the lower left corner of its rectangle.
    popUp(contextMenuFor(*point), mapToGlobal(bar->bottomLeft()));
    event->accept();
}

std::unique_ptr<QMenu> EditorView::contextMenuFor(const PagePoint &point)
{
    auto menu = std::make_unique<QMenu>();
    if (!controllerAlive())
        return menu;
    EditorController &controller = *m_controller;

    if (controller.spelling().insideTypo(point) && m_spellingMenu) {
        // The guesses are for the selected text, so the callers' word selection has to come before
        // this call.
        const QStringList guesses = controller.spelling().spellings(controller.selecting().selectedText());
        if (guesses.isEmpty())
            m_spellingMenu->addEntriesForNone(*menu);
        else
            m_spellingMenu->addEntriesFor(guesses, *menu);
    }

    // The cast also gives null when there is no item under the point, and then no prefix entries
    // are added.
    if (auto *heading = dynamic_cast<IntExt *>(controller.pageQueries().itemFor(point))) {
        addPrefixEntries(*menu, *this, *heading, AfterPrefix::caretToHeading);
        menu->addSeparator();
    }

    // Worked out once while the menu is built; the entries do not follow later changes of the
    // selection.
    const bool range = controller.selection().exists() && !controller.selecting().collapsed();
    addEntry(*menu, *this, loc(LocalizedString::WRITE_CONTEXTUAL_MENU_CUT), range, [](EditorController &c) {
        // Copying comes first, since the text is gone from the selection after the deletion.
        c.clipboard().doCopy();
        c.deleting().deleteBackward();
    });
    addEntry(*menu, *this, loc(LocalizedString::WRITE_CONTEXTUAL_MENU_COPY), range,
             [](EditorController &c) { c.clipboard().doCopy(); });
    addEntry(*menu, *this, loc(LocalizedString::WRITE_CONTEXTUAL_MENU_PASTE), range,
             [](EditorController &c) { c.clipboard().doPaste(); });
    addEntry(*menu, *this, loc(LocalizedString::WRITE_CONTEXTUAL_MENU_DELETE), range,
             [](EditorController &c) { c.deleting().deleteBackward(); });
    menu->addSeparator();

    // Each note's inspector page is 3 plus the numeric value of its NoteType, so renumbering that
    // enum changes which page opens. Pages 0 to 2 are used for characters, locations and props.
    const std::array<std::pair<LocalizedString, NoteType>, 3> notes = {{
        {LocalizedString::WRITE_CONTEXTUAL_MENU_ADD_NOTE, NoteType::scriptNote},
        {LocalizedString::WRITE_CONTEXTUAL_MENU_ADD_GENERAL_NOTE, NoteType::generalNote},
        {LocalizedString::WRITE_CONTEXTUAL_MENU_ADD_ATTRIBUTE, NoteType::attribute},
    }};
    for (const auto &[title, type] : notes) {
        // The lambda captures this plain copy, because capturing a structured binding is not
        // allowed before C++20.
        const NoteType noteType = type;
        addEntry(*menu, *this, loc(title), true, [noteType](EditorController &c) {
            Note *note = c.storyBible().createNoteAtCaret(noteType);
            selectPlanningObject(c, Kind::noteScript, note);
            // The inspector's pages of the three kinds of note.
            selectInspectorPage(c, 3 + qint64(noteType));
        });
    }
    menu->addSeparator();

    addEntry(*menu, *this, loc(LocalizedString::WRITE_CONTEXTUAL_MENU_ADD_ALTERNATIVE_TEXT), true,
             [](EditorController &c) { c.insertion().addAlt(); });

    if (controller.pageQueries().bookBased() && controller.selection().exists() && controller.selecting().selectionIsMonoParagraphed()) {
        menu->addSeparator();
        // Spaces are trimmed before the cut, so they do not use up the length: "  The old harbour
        // master" gives "The old harbour mast". The entries capture this text, so a later change
        // of selection does not alter the name.
        const QString source = controller.selecting().selectedText().trimmed().left(nameSourceLength);
        // A selection of blanks only leaves an empty source, and the three creating entries are
        // disabled.
        const bool enabled = range && !source.isEmpty();
        addEntry(*menu, *this, loc(LocalizedString::WRITE_CONTEXTUAL_MENU_CREATE_CHARACTER), enabled,
                 [source](EditorController &c) {
                     createNamedAtCaret(c, QStringLiteral("New Character"), &EditorStoryBible::createCharakterAtCaret,
                                        source.toUpper(), 0, Kind::character);
                 });
        // A new location or prop takes a name no other of its kind has (a location's is checked in upper
        // case, the case it is stored in).
        addEntry(*menu, *this, loc(LocalizedString::WRITE_CONTEXTUAL_MENU_CREATE_LOCATION), enabled,
                 [source](EditorController &c) {
                     // The names in use are read when the entry is chosen, not when the menu is
                     // built, so names added in between are counted.
                     const NamesInUse taken(namesOf(Location::find(c.revision())));
                     createNamedAtCaret(c, QStringLiteral("New Location"), &EditorStoryBible::createLocationAtCaret,
                                        disallowRepeated(source.toUpper(), taken), 1, Kind::location);
                 });
        addEntry(*menu, *this, loc(LocalizedString::WRITE_CONTEXTUAL_MENU_CREATE_PROPS), enabled,
                 [source](EditorController &c) {
                     // A prop keeps the case of the selected text, and its name is checked in that
                     // case.
                     const NamesInUse taken(namesOf(Props::find(c.revision())));
                     createNamedAtCaret(c, QStringLiteral("New Prop"), &EditorStoryBible::createPropsAtCaret,
                                        disallowRepeated(source, taken), 2, Kind::props);
                 });
    }

    menu->addSeparator();
    addEntry(*menu, *this, loc(LocalizedString::WRITE_CONTEXTUAL_MENU_EXPAND_IN_OUTLINE), true,
             [](EditorController &c) { c.focus(); });
    return menu;
}

// The scene heading's prefix menu --------------------------------------------------------------------------

void EditorView::recordMouseUp(PageView &pageView, const QPoint &globalPosition)
{
    // Both values are kept for change, which opens its menu at this position.
    m_lastMouseUpView = &pageView;
    m_lastMouseUpPosition = globalPosition;
}

std::unique_ptr<QMenu> EditorView::intExtMenuFor(IntExt &heading)
{
    auto menu = std::make_unique<QMenu>();
    addPrefixEntries(*menu, *this, heading, AfterPrefix::caretToHeadingWhenThere);
    return menu;
}

QMenu *EditorView::change(IntExt &heading)
{
    // A call refused here leaves the recorded mouse-up unused, so a later call can still open the
    // menu.
    if (!controllerAlive() || windowShowsSheet())
        return nullptr;
    // One menu per mouse-up.
    if (!m_lastMouseUpView || !m_lastMouseUpPosition)
        return nullptr;
    const QPoint at = *m_lastMouseUpPosition;
    // Using up the position makes a second call return null until recordMouseUp stores a new one.
    m_lastMouseUpPosition.reset();
    popUp(intExtMenuFor(heading), at);
    return m_shownMenu;
}
