// The Write pane's strips of controls: the tab groups of the window toolbar, the inspector's tab bar and
// the editor toolbar below the editor.

#include "Writer.h"

#include "PaneView.h"

#include "WriteInspectorColumn.h"

#include "EditorView/EditorView.h"
#include "Kit/Controls/SVButton.h"
#include "Kit/Controls/SVPopUpButton.h"
#include "Kit/Controls/SVTextField.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/Toolbar/SVToolbar.h"

#include "Editor/Dispatcher.h"
#include "Editor/EditorController.h"
#include "Editor/EditorFind.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStatistics.h"
#include "Model/BaseItem.h"
#include "Model/Note.h"
#include "Model/Page.h"
#include "Package/PackageManager.h"
#include "Selection/Selection.h"
#include "Selection/SelectionObjects.h"
#include "Services/Constants.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Services/NamedColors.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace {

// One tab of the inspector strip. The state is the number sent to the selection's state category
// on a click; it runs on through all groups, 0 to 7, and is not the position within the group.
// insertAction sends 3, 4 and 5 for the same note tabs, so both places must change together.
struct InspectorTab
{
    SimpleToolbarItemIdentifier id;
    LocalizedString label;
    SimpleToolbarItemKinds kinds;
    qint64 state;
};

using K = SimpleToolbarItemKind;
using Id = SimpleToolbarItemIdentifier;

// The inspector tabs of each group; a group number outside 0, 2 and 3 gets group 1's tabs.
const std::vector<InspectorTab> &tabsOf(int group)
{
    // The order within a table is the tab's position, which the description remembers for each
    // group. Moving a tab makes a remembered position point to a different one.
    static const std::vector<InspectorTab> scene = {
        {Id::charactersx, LocalizedString::WRITE_TOOLBAR_CHARACTERS, {K::keepsSelected, K::single}, 0},
        {Id::locations, LocalizedString::WRITE_TOOLBAR_PLACES, {K::proportional, K::keepsSelected, K::single}, 1},
        {Id::props, LocalizedString::WRITE_TOOLBAR_PROPS, {K::proportional, K::keepsSelected, K::single}, 2},
    };
    static const std::vector<InspectorTab> notes = {
        {Id::notes, LocalizedString::WRITE_TOOLBAR_SCRIPT, {K::keepsSelected, K::single}, 3},
        {Id::generalNotes, LocalizedString::WRITE_TOOLBAR_GENERAL, {K::proportional, K::keepsSelected, K::single}, 4},
        {Id::attributes, LocalizedString::WRITE_TOOLBAR_ATTRIBUTES, {K::keepsSelected, K::single, K::proportional}, 5},
    };
    static const std::vector<InspectorTab> text = {
        {Id::text, LocalizedString::WRITE_TOOLBAR_TEXT, {K::keepsSelected, K::single}, 6},
    };
    static const std::vector<InspectorTab> cards = {
        {Id::cards, LocalizedString::WRITE_TOOLBAR_CARDS, {K::keepsSelected, K::single}, 7},
    };
    switch (group) {
    case 0:
        return scene;
    case 2:
        return text;
    case 3:
        return cards;
    default:
        return notes;
    }
}

// A view of the size holding the control at the frame; the control is the view's first child.
QWidget *holder(QSize size, QWidget *control, const QRect &frame)
{
    // The control becomes a child of the view, which then owns it, and the frame counts from the
    // view's top left corner.
    auto *view = new QWidget;
    view->resize(size);
    control->setParent(view);
    control->setGeometry(frame);
    return view;
}

} // namespace

TabGroups Writer::tabGroups() const
{
    return TabGroups::write();
}

// Switches the inspector to a group: rebuilds the tab strip, marks the tab last used there, tells
// the inspector which one it is, empties the selection and marks the group in the window toolbar.
// The marking has to come before the inspector is told, as that step asks the strip for its
// selected item.
void Writer::select(int group)
{
    if (!m_description)
        return;
    WriterDescription &state = *m_description;
    state.selectedGroup = group;

    SimpleToolbar &bar = *m_inspectorSimpleToolbar;
    bar.removeAllItems();
    const std::vector<InspectorTab> &tabs = tabsOf(group);
    for (std::size_t position = 0; position < tabs.size(); ++position) {
        const InspectorTab tab = tabs[position];
        std::weak_ptr<const void> alive = m_lifetime;
        // Inside the click handler, state is the tab's number, copied into the closure, and not
        // the description that bears this name outside. Group and position are copied as well, so
        // a click still means this tab after the loop has ended.
        bar.add(tab.id, loc(tab.label), QString(), std::nullopt, tab.kinds, false, nullptr, {},
                [this, alive, group, position, state = tab.state](SimpleToolbarItem *) {
                    if (alive.expired() || !m_selectionObjects || !m_description)
                        return;
                    // The group remembers its tab for the next time it is chosen.
                    std::vector<int> &remembered = m_description->selectedSimpleToolbarItemInGroup;
                    // Only a group with a slot of its own is written. Reading below is more
                    // lenient and clamps: with four slots, group 7 shows the position of slot 3,
                    // yet a click there stores nothing.
                    if (group >= 0 && std::size_t(group) < remembered.size())
                        remembered[std::size_t(group)] = int(position);
                    m_selectionObjects->select(SelectionObjectsCategory::stateCategory,
                                               SelectionObjectsKind::aggregation, SelectedObject(state), false,
                                               SelectionMode::set, true);
                });
    }

    const std::vector<int> &remembered = state.selectedSimpleToolbarItemInGroup;
    if (!remembered.empty()) {
        const int index = std::clamp(group, 0, int(remembered.size()) - 1);
        const int position = remembered[std::size_t(index)];
        // The marks are cleared first, so that firstSelectedItem finds the remembered tab and no
        // other. A remembered position beyond the strip's end leaves no tab marked, and then the
        // inspector is not told to change.
        for (SimpleToolbarItem *item : bar.items()) {
            item->selected = false;
            item->update();
        }
        if (position >= 0 && position < bar.items().size())
            bar.items()[position]->selected = true;
    }
    // A strip with a single tab offers no choice, so it is hidden for groups 2 and 3. The tab is
    // still marked and still reaches the inspector.
    bar.setHidden(bar.items().size() == 1);
    bar.layoutItems();
    m_paneView->layoutPane();

    if (SimpleToolbarItem *selected = bar.firstSelectedItem(); selected && selected->id)
        m_inspector->select(*selected->id);
    if (m_selectionObjects)
        m_selectionObjects->select(SelectionObjectsCategory::select, SelectionObjectsKind::nothing,
                                   SelectedObjects{}, true, SelectionMode::set, true);
    // The pane's toolbar may be missing or of another class; the cast gives null for both and the
    // marking is skipped.
    if (auto *band = dynamic_cast<SVToolbar *>(toolbar()); band && band->groupSimpleToolbar()) {
        if (group >= 0 && group < band->groupSimpleToolbar()->items().size()) {
            band->highlight(group);
        } else {
            // A group without a tab: no tab stays marked.
            for (SimpleToolbarItem *item : band->groupSimpleToolbar()->items()) {
                item->selected = false;
                item->update();
            }
        }
    }
}

// The editor toolbar -------------------------------------------------------------------------------------------

QWidget *Writer::makePageNavigator()
{
    // Frames of the original layout, y up in a 35-point view; given to the widgets y down.
    const auto yDown = [](double x, double y, double w, double h) {
        // Turns a frame upside down within the 35 points and truncates to whole pixels. The left
        // button's y is 35 - 4.5 - 22 = 8.5, so 8; the text field's is 35 - 8 - 15 = 12.
        return QRect(int(x), int(35 - y - h), int(w), int(h));
    };
    auto *navigator = new QWidget;
    navigator->setGeometry(10, 2, 130, 35);
    SVButton::Options left;
    left.label = QStringLiteral("\u2039");
    m_previousPage = new SVButton(left, navigator, [this] { stepPage(-1); });
    m_previousPage->setGeometry(yDown(5, 4.5, 20, 22));
    m_goToPageTF = new SVTextField(navigator);
    m_goToPageTF->setGeometry(yDown(18, 8, 82, 15));
    m_goToPageTF->setAlignment(Qt::AlignCenter);
    m_goToPageTF->setFrame(false);
    // The page count is read straight from the controller, so the toolbar can only be built once
    // the controller is there.
    m_goToPageTF->setText(QStringLiteral("1/") + QString::number(m_controller->statistics().numberOfPages()));
    // Entering the field empties it, so the user types a bare number instead of editing the "1/12"
    // form, which goToTypedPage would not read as one.
    m_goToPageTF->whenFirstResponder = [this] { m_goToPageTF->clear(); };
    m_goToPageTF->mainAction = [this](const QString &text) { goToTypedPage(text); };
    SVButton::Options right;
    right.label = QStringLiteral("\u203a");
    m_nextPage = new SVButton(right, navigator, [this] { stepPage(1); });
    m_nextPage->setGeometry(yDown(93, 4.5, 20, 22));
    return navigator;
}

// Fills the strip below the editor: page navigator, transform pop-up, insert menu, a stretching
// gap, zoom and a thin end piece. The buttons are kept in members, because the update methods
// refill them later as the caret moves. Those methods test the members for null, so they may run
// before this one.
void Writer::createEditorToolbar()
{
    SimpleToolbar &bar = *m_mainSimpleToolbar;
    bar.topLine = true;
    bar.withVerticalLines = false;
    bar.toolbarBackgroundColor = namedColorSimpleToolbarBG().current();
    bar.extraWide = true;
    const SimpleToolbarItemKinds unclickable{SimpleToolbarItemKind::unclickable};

    bar.add(std::nullopt, QStringLiteral("[< 2/100 >]"), QString(), std::nullopt, unclickable, makePageNavigator());

    m_transformButton = new SVPopUpButton;
    // Only a first filling: updateEditorBottomToolbar clears the list and fills it for the item at
    // the caret, with translated names.
    for (const QString &name : transformableNames())
        m_transformButton->addItem(name);
    m_transformButton->mainAction = [this](int position) { transformTo(position); };
    bar.add(std::nullopt, QStringLiteral("[Pulldown]"), QString(), std::nullopt, unclickable,
            holder(QSize(160, 35), m_transformButton, QRect(10, 0, 150, 35)));

    m_insertButton = new SVPullDownButton;
    QMenu &menu = *m_insertButton->pullDownMenu();
    // insertAction goes by the position in this menu: 0 is the title, 1 the page break, 2 the
    // general note, 3 the script note, 4 the attribute and 5 the table of contents, present only
    // in a book. An entry added in between would shift the meaning of those after it.
    menu.addAction(loc(LocalizedString::WRITE_TOOLBAR_INSERT));
    menu.addAction(loc(LocalizedString::WRITE_TOOLBAR_PAGE_BREAK));
    QAction *general = menu.addAction(loc(LocalizedString::WRITE_TOOLBAR_GENERAL_NOTE));
    QAction *script = menu.addAction(loc(LocalizedString::WRITE_TOOLBAR_SCRIPT_NOTE));
    menu.addAction(loc(LocalizedString::WRITE_TOOLBAR_ATTRIBUTE));
    if (m_controller->pageQueries().bookBased())
        menu.addAction(QStringLiteral("TOC"));
    // The key equivalents "G" and "N" (with Shift, as capitals are) work anywhere in the pane.
    general->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    script->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    for (QAction *action : {general, script}) {
        // Qt counts this context from the widgets an action was added to. Adding the action to the
        // pane view lets the keys work while the focus is on that view or a child of it, and not
        // just in the menu.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_paneView->addAction(action);
    }
    m_insertButton->mainAction = [this](int position) { insertAction(position); };
    bar.add(std::nullopt, QStringLiteral("[Pulldown]"), QString(), std::nullopt, unclickable,
            holder(QSize(120, 35), m_insertButton, QRect(0, 0, 120, 35)));

    bar.add(std::nullopt, QString(), QString(), std::nullopt,
            {SimpleToolbarItemKind::greedy, SimpleToolbarItemKind::unclickable}, nullptr);

    m_zoomButton = new SVPopUpButton;
    const QStringList &zooms = possibleZoomValues();
    // A separator takes up an index like an entry does, so positions in the pop-up equal those in
    // possibleZoomValues. The views get the bare position, and fitWidthIndex and fitPageIndex are
    // used as positions as well; leaving out the separators would shift them all.
    for (int index = 0; index < zooms.size(); ++index) {
        if (zooms[index] == QStringLiteral("---"))
            m_zoomButton->insertSeparator(index);
        else
            m_zoomButton->addItem(zooms[index]);
    }
    m_zoomButton->freeze(fitWidthIndex());
    m_zoomButton->freeze(fitPageIndex());
    // Both handlers go through the list of views at the time of the call, so after a split the two
    // editors get the same zoom.
    m_zoomButton->mainAction = [this](int position) {
        for (EditorView *view : m_editorViews)
            view->zoom(position);
    };
    m_zoomButton->whenClosed = [this] {
        for (EditorView *view : m_editorViews)
            view->zoom(m_zoomButton->currentIndex());
    };
    bar.add(std::nullopt, QStringLiteral("[Pulldown]"), QString(), QStringLiteral("_ZOOM"), unclickable,
            holder(QSize(90, 35), m_zoomButton, QRect(10, 0, 80, 35)));

    auto *end = new QWidget;
    end->resize(1, 35);
    bar.add(std::nullopt, QStringLiteral("[Pulldown]"), QString(), std::nullopt, unclickable, end);
}

// Gives the template's own names in the template's order, untranslated. The pop-up shows them
// translated, while transformTo looks them up in this form. Without a controller the list is
// empty.
QStringList Writer::transformableNames() const
{
    QStringList names;
    if (!controllerAlive())
        return names;
    for (const auto &item : m_controller->pageQueries().templateItems()) {
        if (item->transformable())
            names << item->name;
    }
    return names;
}

void Writer::stepPage(int delta)
{
    if (!controllerAlive())
        return;
    // managedNumber counts from zero and goTo from one, hence the 1. On the third page
    // managedNumber is 2, so forward goes to 4 and back to 2. Nothing moves when the caret has no
    // page.
    if (Page *page = m_controller->selection().page())
        m_controller->find().goTo(int(page->managedNumber()) + 1 + delta);
    updatePageNumber();
}

void Writer::goToTypedPage(const QString &text)
{
    bool number = false;
    // Blanks around the number are accepted; letters, an empty field or a number too large for an
    // int leave the caret where it is. The text is refreshed in every case, since entering the
    // field had cleared it.
    const int page = text.trimmed().toInt(&number, 10);
    if (number && !text.trimmed().isEmpty() && controllerAlive())
        m_controller->find().goTo(page);
    updatePageNumber();
}

// The pop-up reports only a position, so the list of names is built again in the order
// updateEditorBottomToolbar used: the caret item's own name first, then the other transformable
// ones. With A, B and C transformable and the caret in B, the pop-up holds B, A, C, and position 1
// means A. A change to the order in one method must be made in the other.
void Writer::transformTo(int position)
{
    if (!controllerAlive())
        return;
    EditorController &controller = *m_controller;
    QStringList names;
    BaseItem *start = controller.selecting().startItem();
    if (start && !start->templateItem().isEmpty()) {
        names << start->templateItem();
        for (const QString &name : transformableNames()) {
            if (name != start->templateItem())
                names << name;
        }
    }
    // When the pop-up shows just "-", the list is empty and no position passes this test.
    if (position >= 0 && position < names.size()) {
        const std::shared_ptr<Template> shape = controller.packageManager().documentTemplate();
        if (const auto item = shape ? shape->findItemByNameOrExtends(names[position]) : nullptr) {
            controller.insertion().transform(*item);
            std::weak_ptr<const void> alive = m_lifetime;
            // Centring is left to a post action of the dispatcher rather than done right after the
            // transform. The pane may be gone by then, hence the lifetime token.
            controller.dispatcher().addPostAction(QStringLiteral("civa"), [this, alive] {
                if (!alive.expired())
                    centerCaretIfNotVisible();
            });
        }
    }
    // The pop-up was clicked, so the focus goes back to the active editor even if nothing was
    // transformed; typing can go on at once.
    if (EditorView *active = m_valve.activeView)
        active->setFocus(Qt::OtherFocusReason);
}

// Refills the transform pop-up for the item at the caret and then refreshes the page number. An
// item that cannot be transformed still shows its name, as the only entry of a disabled pop-up;
// without an item, or with one that names no template item, a dash stands there.
void Writer::updateEditorBottomToolbar()
{
    if (!m_transformButton || !controllerAlive())
        return;
    EditorController &controller = *m_controller;
    m_transformButton->clear();
    // Disabled first, and enabled again only on the path where the item's template entry was found
    // and is transformable.
    m_transformButton->setEnabled(false);
    BaseItem *start = controller.selecting().startItem();
    if (start && !start->templateItem().isEmpty()) {
        const QString name = start->templateItem();
        const std::shared_ptr<Template> shape = controller.packageManager().documentTemplate();
        const auto item = shape ? shape->findItemByNameOrExtends(name) : nullptr;
        const bool transformable = item && item->transformable();
        m_transformButton->addItem(locDirectlyItemName(name));
        if (transformable) {
            // The item's own name was added above and is left out here, so it appears once and
            // stays at position 0.
            for (const QString &other : transformableNames()) {
                if (other != name)
                    m_transformButton->addItem(locDirectlyItemName(other));
            }
        }
        m_transformButton->setEnabled(transformable);
    } else {
        m_transformButton->addItem(QStringLiteral("-"));
    }
    updatePageNumber();
}

void Writer::updatePageNumber()
{
    if (!m_goToPageTF || !controllerAlive())
        return;
    // The first of twelve pages has managedNumber 0 and is shown as "1 / 12". Without a page at
    // the caret the text stays as it was.
    if (Page *page = m_controller->selection().page())
        m_goToPageTF->setText(QString::number(page->managedNumber() + 1) + QStringLiteral(" / ")
                              + QString::number(m_controller->statistics().numberOfPages()));
}

void Writer::insertAction(int position)
{
    if (!controllerAlive() || !m_selectionObjects)
        return;
    EditorController &controller = *m_controller;
    // Selects the new note, then switches the inspector to the tab that lists such notes. The tab
    // is chosen even if the insertion returned no note. The state numbers are those of the notes
    // group in tabsOf: 3 script, 4 general, 5 attributes.
    const auto selectNote = [this](Note *note, SelectionObjectsKind kind, qint64 state) {
        if (note)
            m_selectionObjects->select(SelectionObjectsCategory::select, kind, SelectedObject(static_cast<ManagedObject *>(note)), true,
                                       SelectionMode::set, false);
        m_selectionObjects->select(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation,
                                   SelectedObject(state), true, SelectionMode::set, true);
    };
    switch (position) {
    case 1: {
        controller.insertion().insertPageBreak();
        std::weak_ptr<const void> alive = m_lifetime;
        controller.dispatcher().addPostAction(QStringLiteral("center caret"), [this, alive] {
            if (!alive.expired())
                centerCaretIfNotVisible();
        });
        break;
    }
    case 2:
        selectNote(controller.insertion().insertGeneralNote(), SelectionObjectsKind::noteGeneral, 4);
        break;
    case 3:
        selectNote(controller.insertion().insertScriptNote(), SelectionObjectsKind::noteScript, 3);
        break;
    case 4:
        selectNote(controller.insertion().insertAttribute(), SelectionObjectsKind::noteAttribute, 5);
        break;
    case 5:
        // Position 5 has an entry only in a book. Elsewhere it falls through to the default, which
        // also takes position 0, and a label is inserted.
        if (controller.pageQueries().bookBased()) {
            controller.insertion().insertTOC();
            break;
        }
        [[fallthrough]];
    default:
        controller.insertion().insertLabel();
        break;
    }
    // Runs after each kind of insertion. The page break asks for the same once more in its post
    // action, when the dispatcher gets to it.
    centerCaretIfNotVisible();
}
