// A document window used at random across its panes, as a writer moving between them would: typing and
// Return in Write, caret moves by click and arrow keys, selections made with the mouse then erased,
// typed over or cut, what was cut or copied pasted at a click, Backspace, Delete and Return at a paragraph's start or end, Tab, and fields of
// its inspector typed into and left by a click on the page; new, renamed and deleted characters, props and locations in Organize, a
// character's arc beats and fields, a prop's links and scenes; sociograms with
// nodes added, related, dragged and deleted; boards with cards added, moved, duplicated, deleted, copied, cut and
// pasted and arrows drawn; new revisions and moves to the previous or next one; pages locked and
// unlocked; pane switches in between. After every action one Undo must give back the whole
// document as it was before that action (every object of every entity, not only what the pane shows),
// and Redo the document after it; at the end Undo to the start gives the document the window opened
// with and Redo to the end the last one. Each seed is a data row ("seed 8"), so a failure names the seed
// that reproduces it and the row runs alone; STORVANE_TEST_LOOPS sets how many seeds run.
#include "../../Panes/Write/WriterGesturesTestSupport.h"
#include "../../Panes/Write/WriterMenusTestSupport.h"
#include "../../Panes/Write/WriterTestSupport.h"
#include "../../Panes/Write/Inspector/PlanningPaneTestSupport.h"

#include "support/LoopCount.h"
#include "support/ObjectSnapshot.h"
#include "support/QtTestRegistry.h"

#include "Components/Sociogram/LabView.h"
#include "Components/Sociogram/NodeLayer.h"
#include "Components/Sociogram/Page/SociogramViewController.h"
#include "Components/Sociogram/Split/SociogramSplitViewController.h"
#include "../../EditorView/EditorInputTestSupport.h"
#include "EditorView/EditorView.h"
#include "EditorView/PageView.h"
#include "EditorView/Popups/InsertorView.h"
#include "Kit/Alerts/Alerts.h"
#include "Kit/Binding/BoundTextField.h"
#include "Kit/Binding/BoundTextView.h"
#include "Kit/Lists/ListViewBase.h"
#include "Kit/Window/SVWindow.h"
#include "Panes/CreativeCorner/IdeaCollection/IdeaCollectionViewController.h"
#include "Panes/CreativeCorner/IdeaCollectionOutline/IdeaCollectionOutlineViewController.h"
#include "Panes/CreativeCorner/IdeaView/IdeaView.h"
#include "Kit/KeyValueTable/DeleteableTextField.h"
#include "Kit/KeyValueTable/TableViewController.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Lists/SceneListViewController.h"
#include "Kit/OptionPopUp/Popover.h"
#include "Kit/StackedRows/StackedRowsViewController.h"
#include "Panes/Organize/Characters/CharactersStackDelegate.h"
#include "Panes/Organize/Characters/OrganizeCharactersViewController.h"
#include "Panes/Organize/OrganizePages.h"
#include "Panes/Organize/OrganizerViewController.h"
#include "Panes/Organize/Props/OrganizePropsViewController.h"
#include "Panes/Write/Inspector/WriteCharaktersPaneController.h"
#include "Panes/Write/Inspector/WritePropsViewController.h"
#include "Shell/Document/Document.h"

#include "Editor/EditorController.h"
#include "Editor/EditorLocations.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorSelecting.h"
#include "Model/BaseItem.h"
#include "Model/Card.h"
#include "Model/Charakter.h"
#include "Model/DocumentIntegrity.h"
#include "Model/IdeaCollection.h"
#include "Model/Props.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Model/Text.h"
#include "Model/SociogramNode.h"
#include "ObjectStore/ObjectContext.h"
#include "Selection/SelectionObjects.h"
#include "Services/Localization.h"

#include "Foundation/UserDefaults.h"

#include <QApplication>
#include <QClipboard>
#include <QMap>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>

#include <array>
#include <optional>
#include <random>

using namespace Qt::StringLiterals;

namespace {

enum class PaneAction {
    type,
    enter,
    moveCaret,
    inspectorField,
    newCharacter,
    renameCharacter,
    deleteCharacter,
    newProp,
    deleteProp,
    newSociogram,
    addNode,
    relateNodes,
    dragNode,
    deleteNode,
    newBoard,
    addCard,
    moveCard,
    duplicateCards,
    deleteCards,
    copyPasteCards,
    cutCards,
    relateCards,
    newRevision,
    switchRevision,
    eraseSelection,
    typeOverSelection,
    cutText,
    joinAtParagraphEdge,
    returnAtParagraphEdge,
    tab,
    pasteText,
    propSections,
    characterForm,
    switchPane,
    // Drawn apart from the others (pickAction), after them here.
    pageLock,
};

constexpr int actionCount = int(PaneAction::switchPane) + 1;

QString nameOf(PaneAction action)
{
    static const QStringList names{
        u"type"_s,       u"enter"_s,         u"move caret"_s,     u"inspector field"_s, u"new character"_s, u"rename character"_s, u"delete character"_s,
        u"new prop"_s,   u"delete prop"_s,   u"new sociogram"_s, u"add node"_s,         u"relate nodes"_s,
        u"drag node"_s,  u"delete node"_s,   u"new board"_s,     u"add card"_s,         u"move card"_s,
        u"duplicate cards"_s, u"delete cards"_s, u"copy and paste cards"_s, u"cut cards"_s, u"relate cards"_s,
        u"new revision"_s, u"switch revision"_s, u"erase selection"_s, u"type over selection"_s, u"cut text"_s,
        u"join at paragraph edge"_s, u"return at paragraph edge"_s, u"tab"_s, u"paste text"_s,
        u"prop's links and scenes"_s, u"character's beats and fields"_s, u"switch pane"_s, u"page lock"_s};
    return names.at(int(action));
}

const QStringList crossPaneWords = {u"tide"_s, u"MAYA"_s, u"gulls"_s, u"harbour"_s, u"Nobody"_s, u"waits"_s};

// The Write actions that delete text, which a click does not set apart from the typing or deleting
// before them.
bool deletes(PaneAction action)
{
    return action == PaneAction::eraseSelection || action == PaneAction::cutText
           || action == PaneAction::joinAtParagraphEdge;
}

enum class Layout { kept, leftOut };

// The whole document as text: every live object of every entity with its identity, attributes and
// relationships (objectSnapshot). One action's step is compared whole. A sociogram page writes the
// physics' places of its nodes, and pins them on leaving, by itself and in no undo step: over a whole
// session those writes are no one's to undo or redo, so the comparisons of the whole session leave the
// nodes' places and pins out.
QString documentOf(ObjectContext &context, Layout layout = Layout::kept)
{
    static const QRegularExpression place(u" (x|y|freezed)=[^ ]*"_s);
    QStringList lines = objectSnapshot(context);
    if (layout == Layout::leftOut)
        for (QString &line : lines)
            if (line.startsWith(u"SociogramNode#"_s))
                line.remove(place);
    return lines.join(u'\n');
}

// Where two documents differ: the objects only one of them has, and for an object both have, the
// values that differ; short enough for a failure's message.
QString differenceOf(const QString &expected, const QString &actual)
{
    const auto byObject = [](const QString &document) {
        QMap<QString, QString> objects;
        for (const QString &line : document.split(u'\n'))
            objects.insert(line.section(u' ', 0, 0), line);
        return objects;
    };
    const QMap<QString, QString> want = byObject(expected);
    const QMap<QString, QString> have = byObject(actual);
    QStringList out;
    for (auto it = want.cbegin(); it != want.cend(); ++it) {
        if (!have.contains(it.key())) {
            out << u"missing "_s + it.value().left(160);
            continue;
        }
        if (have.value(it.key()) == it.value())
            continue;
        const QStringList wanted = it.value().split(u' ');
        const QStringList got = have.value(it.key()).split(u' ');
        QStringList changes;
        for (qsizetype i = 0; i < std::max(wanted.size(), got.size()); ++i)
            if (wanted.value(i) != got.value(i))
                changes << wanted.value(i).left(60) + u" / "_s + got.value(i).left(60);
        out << u"changed "_s + it.key() + u": "_s + changes.mid(0, 4).join(u"; "_s);
    }
    for (auto it = have.cbegin(); it != have.cend(); ++it)
        if (!want.contains(it.key()))
            out << u"unexpected "_s + it.value().left(160);
    return out.mid(0, 8).join(u'\n');
}

// The visible list of the shown Organize page that can make and delete elements.
ListViewBase *shownPageList(QWidget &window)
{
    for (QWidget *each : window.findChildren<QWidget *>()) {
        auto *list = dynamic_cast<ListViewBase *>(each);
        if (list && list->isVisible() && list->createButton && list->destroyButton)
            return list;
    }
    return nullptr;
}

// The buttons under that list as the writer finds them: "+" on exactly while the last revision is shown,
// "−" on exactly while it is and the list has rows. Empty when they are right or no such list shows.
QString listButtonsFault(QWidget &window, const EditorController &controller)
{
    ListViewBase *list = shownPageList(window);
    if (!list)
        return {};
    const bool last = controller.revisions().isLastRevision();
    const bool rows = list->numberOfElements() != 0;
    if (list->createButton->isEnabled() == last && list->destroyButton->isEnabled() == (last && rows))
        return {};
    return u"%1: \"+\" is %2 and \"−\" %3 with %4 rows on %5 revision"_s.arg(list->description())
        .arg(list->createButton->isEnabled() ? u"on"_s : u"off"_s)
        .arg(list->destroyButton->isEnabled() ? u"on"_s : u"off"_s)
        .arg(list->numberOfElements())
        .arg(last ? u"the last"_s : u"an older"_s);
}

// No widget of the window holds the focus, nor is remembered as the one to get it back: the Edit menu's
// Undo and Redo are then the document's own, not a text field's or a page's.
void unfocus(SVWindow &window)
{
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    if (QWidget *remembered = window.focusWidget())
        remembered->clearFocus();
}

// The Edit menu's Undo or Redo item as the writer reads it, with no widget focused (the document's own).
QString menuText(SVWindow &window, MenuItemId item)
{
    unfocus(window);
    return window.validateMenuItem(item) ? window.menuAction(item).text().remove(u'&') : QString();
}

class CrossPaneUser
{
public:
    CrossPaneUser(WriteWorld &world, unsigned seed)
        : m_world(world)
        , m_random(seed)
        , m_lockRandom(seed * 7919u + 17u)
    {
    }

    // A lock command now and then, drawn from a generator of its own, so that the other actions of a
    // seed stay those the seed always made.
    PaneAction pickAction()
    {
        if (std::uniform_int_distribution<int>(1, 12)(m_lockRandom) == 1)
            return PaneAction::pageLock;
        return PaneAction(number(0, actionCount - 1));
    }

    // Goes to the pane and page of the action, changing nothing the user made.
    void goTo(PaneAction action)
    {
        m_onlyGoing = true;
        run(action);
        m_onlyGoing = false;
        m_world.settle();
    }

    // Runs the action as the user would; false when it could not be made here (nothing to delete, say).
    bool run(PaneAction action)
    {
        switch (action) {
        case PaneAction::type:
        case PaneAction::enter:
        case PaneAction::moveCaret:
            return write(action);
        case PaneAction::eraseSelection:
        case PaneAction::typeOverSelection:
        case PaneAction::cutText:
        case PaneAction::joinAtParagraphEdge:
        case PaneAction::returnAtParagraphEdge:
        case PaneAction::tab:
        case PaneAction::pasteText:
            return editWithThePointer(action);
        case PaneAction::inspectorField:
            return inspectorField();
        case PaneAction::newCharacter:
        case PaneAction::renameCharacter:
        case PaneAction::deleteCharacter:
            return characters(action);
        case PaneAction::newProp:
        case PaneAction::deleteProp:
            return props(action);
        case PaneAction::propSections:
            return propSections();
        case PaneAction::characterForm:
            return characterForm();
        case PaneAction::newSociogram:
        case PaneAction::addNode:
        case PaneAction::relateNodes:
        case PaneAction::dragNode:
        case PaneAction::deleteNode:
            return sociogram(action);
        case PaneAction::newRevision:
        case PaneAction::switchRevision:
            return revisions(action);
        case PaneAction::pageLock:
            return pageLock();
        case PaneAction::switchPane:
            if (m_onlyGoing)
                return true;
            // Analyze shows its reports in a web engine, which this headless run has no graphics for.
            m_world.show(std::array{0, 1, 3}.at(std::size_t(number(0, 2))));
            return true;
        default:
            return board(action);
        }
    }

private:
    int number(qsizetype low, qsizetype high) { return int(std::uniform_int_distribution<qsizetype>(low, high)(m_random)); }
    template<class T>
    T *pick(const std::vector<T *> &from)
    {
        return from.empty() ? nullptr : from.at(std::size_t(number(0, qsizetype(from.size()) - 1)));
    }

    // Not every class here declares its meta-object, so the widgets are cast one by one.
    template<class T>
    T *find() const
    {
        for (QWidget *each : m_world.window->findChildren<QWidget *>())
            if (auto *found = dynamic_cast<T *>(each); found && each->isVisible())
                return found;
        return nullptr;
    }

    // The action paragraphs with text, once every heading's locations exist: an edit near a heading makes
    // them otherwise, as a step of its own that this test does not count as the user's action.
    std::vector<BaseItem *> actionParagraphsOnceLocationsExist()
    {
        std::vector<BaseItem *> paragraphs;
        std::vector<BaseItem *> headings;
        m_world.controller->rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (item.type() == ItemType::general && item.text())
                paragraphs.push_back(&item);
            if (item.type() == ItemType::intExt)
                headings.push_back(&item);
        });
        for (BaseItem *heading : headings)
            m_world.controller->locations().updateLocations(heading, [] {});
        m_world.settle();
        return paragraphs;
    }

    // The caret goes to the end of an action paragraph first. Leaving a scene heading makes the
    // heading's location, an undo step of its own that belongs to the move, not to the action; and
    // Return after a heading, or a new revision carrying the caret away from one, would make one too.
    void placeCaret()
    {
        if (BaseItem *paragraph = pick(actionParagraphsOnceLocationsExist())) {
            m_world.controller->selecting().select(*paragraph, EditorInputTestSupport::textOf(*paragraph).size(), false);
            m_world.settle();
        }
    }

    bool write(PaneAction action)
    {
        m_world.show(0);
        if (m_onlyGoing) {
            placeCaret();
            return true;
        }
        EditorView &editor = m_world.editor();
        m_world.window->activateWindow();
        editor.setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        if (action == PaneAction::type) {
            QTest::keyClicks(&editor, crossPaneWords.at(number(0, crossPaneWords.size() - 1)) + u' ');
        } else if (action == PaneAction::moveCaret) {
            // No edit: a click on the page at the caret or a few arrow keys within the paragraph. It
            // begins no step the Edit menu would name, and leaves no step that an Undo would find empty.
            const std::optional<PageRect> caret = m_world.controller->selecting().caretRect();
            PageView *page = caret && caret->page ? editor.viewFor(*caret->page) : nullptr;
            if (page && number(0, 1) == 0) {
                QTest::mouseClick(page, Qt::LeftButton, {}, (caret->canonical.center() * editor.zoomFactor()).toPoint());
            } else {
                for (int press = number(1, 3); press > 0; --press)
                    QTest::keyClick(&editor, Qt::Key_Left);
            }
        } else {
            QTest::keyClick(&editor, Qt::Key_Return);
            m_world.settle();
            // The insertor that Return opens is closed with the kind it offered first, or another.
            for (QWidget *widget : QApplication::allWidgets())
                if (auto *insertor = dynamic_cast<InsertorView *>(widget); insertor && insertor->isVisible())
                    QTest::keyClick(insertor, number(0, 1) == 0 ? Qt::Key_Escape : Qt::Key_Return);
        }
        m_world.settle();
        answerAlerts();
        return true;
    }

    // The insertor that Return or Tab opens is closed with the kind it offered first, or another.
    void answerTheInsertor()
    {
        m_world.settle();
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *insertor = dynamic_cast<InsertorView *>(widget); insertor && insertor->isVisible())
                QTest::keyClick(insertor, number(0, 1) == 0 ? Qt::Key_Escape : Qt::Key_Return);
    }

    // Edits made through the pointer: a selection made with the mouse (or Shift and the arrows) then
    // erased with Backspace or Delete, typed over, or cut through the Edit menu; a click at the start
    // or end of a paragraph then Backspace or Delete (joining it to its neighbour) or Return there; a
    // click and Tab; a click and Paste. What the gestures select or move is no edit; the key or the menu item after them
    // is the action.
    bool editWithThePointer(PaneAction action)
    {
        m_world.show(0);
        if (m_onlyGoing) {
            placeCaret();
            return true;
        }
        m_world.window->activateWindow();
        m_world.editor().setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        const auto draw = [this](qsizetype low, qsizetype high) { return number(low, high); };
        const auto clickAt = [&](bool paragraphEdge) {
            std::vector<BaseItem *> paragraphs;
            m_world.controller->rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
                if (item.text())
                    paragraphs.push_back(&item);
            });
            BaseItem *paragraph = pick(paragraphs);
            if (!paragraph)
                return false;
            const qsizetype length = EditorInputTestSupport::textOf(*paragraph).size();
            const qsizetype offset = paragraphEdge ? (number(0, 1) == 0 ? 0 : length) : number(0, length);
            const std::optional<WriterGestures::ViewPoint> place = WriterGestures::pointAt(m_world, *paragraph, offset);
            if (!place)
                return false;
            WriterGestures::click(m_world, *place);
            return true;
        };
        switch (action) {
        case PaneAction::eraseSelection:
        case PaneAction::typeOverSelection:
        case PaneAction::cutText:
            if (WriterGestures::selectAsAWriter(m_world, draw).isEmpty())
                return false;
            if (action == PaneAction::eraseSelection)
                QTest::keyClick(&m_world.editor(), number(0, 1) == 0 ? Qt::Key_Backspace : Qt::Key_Delete);
            else if (action == PaneAction::typeOverSelection)
                QTest::keyClicks(&m_world.editor(), crossPaneWords.at(number(0, crossPaneWords.size() - 1)));
            else
                WriterMenus::perform(*m_world.window, MenuItemId::menuCut);
            break;
        case PaneAction::joinAtParagraphEdge:
        case PaneAction::returnAtParagraphEdge:
            if (!clickAt(true))
                return false;
            if (action == PaneAction::returnAtParagraphEdge) {
                QTest::keyClick(&m_world.editor(), Qt::Key_Return);
                answerTheInsertor();
            } else {
                QTest::keyClick(&m_world.editor(), number(0, 1) == 0 ? Qt::Key_Backspace : Qt::Key_Delete);
            }
            break;
        case PaneAction::pasteText:
            if (!clickAt(false))
                return false;
            if (!WriterMenus::perform(*m_world.window, MenuItemId::menuPaste))
                return false;
            break;
        default:
            if (!clickAt(false))
                return false;
            QTest::keyClick(&m_world.editor(), Qt::Key_Tab);
            answerTheInsertor();
            break;
        }
        m_world.settle();
        answerAlerts();
        return true;
    }

    // A notice the action raised (typing in a locked revision says it is locked) is a sheet over the
    // window: the writer answers it before doing anything else, so that no later action confirms it.
    void answerAlerts()
    {
        for (QMessageBox *box : shownAlerts(*m_world.window))
            QTest::keyClick(box, Qt::Key_Return);
        m_world.settle();
    }

    // A field of the Write inspector (a prop's name, a character's description) typed into, its editing
    // ended by a click on the page at the caret, as a writer goes back to the script.
    bool inspectorField()
    {
        m_world.show(0);
        if (m_onlyGoing) {
            placeCaret();
            return true;
        }
        using namespace InspectorTestSupport;
        Revision &revision = m_world.controller->revision();
        const std::vector<Props *> props = Props::find(revision);
        const std::vector<Charakter *> characters = Charakter::find(&revision);
        const bool onProps = !props.empty() && (characters.empty() || number(0, 1) == 0);
        ManagedObject *element = onProps ? static_cast<ManagedObject *>(pick(props)) : pick(characters);
        if (!element)
            return false;
        selectionOf(m_world).select(SelectionObjectsCategory::select,
                                    onProps ? SelectionObjectsKind::props : SelectionObjectsKind::character,
                                    SelectedObject(element), true);
        m_world.settle();
        selectTab(m_world, -1);
        selectTab(m_world, onProps ? PlanningPaneTestSupport::propsTab : PlanningPaneTestSupport::charactersTab);
        QWidget *field = nullptr;
        if (auto *pane = shown<WritePropsViewController>(m_world); pane && onProps)
            field = pane->propsName();
        else if (auto *characterPane = shown<WriteCharaktersPaneController>(m_world); characterPane && !onProps)
            field = characterPane->characterDescription();
        if (!field || !field->isVisible() || !field->isEnabled())
            return false;
        const std::optional<PageRect> caret = m_world.controller->selecting().caretRect();
        PageView *page = caret && caret->page ? m_world.editor().viewFor(*caret->page) : nullptr;
        if (!page)
            return false;
        m_world.window->activateWindow();
        field->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, crossPaneWords.at(number(0, crossPaneWords.size() - 1)));
        QTest::mouseClick(page, Qt::LeftButton, {}, (caret->canonical.center() * m_world.editor().zoomFactor()).toPoint());
        m_world.settle();
        answerAlerts();
        return true;
    }

    OrganizerViewController *organize(const QString &page)
    {
        m_world.show(1);
        OrganizerViewController *organizer = find<OrganizerViewController>();
        if (organizer)
            organizer->setViewController(page);
        m_world.settle();
        return organizer;
    }

    ListViewBase *pageList() const { return shownPageList(*m_world.window); }

    bool makeOrDelete(bool make)
    {
        ListViewBase *list = pageList();
        if (!list)
            return false;
        if (make) {
            list->createButton->mainAction();
        } else {
            ManagedObject *element = pick(list->filteredData);
            if (!element)
                return false;
            list->selectionChangedByUserInTable({element});
            m_world.settle();
            list->destroyButton->mainAction();
        }
        m_world.settle();
        // A question or notice the deletion raised is answered as most writers would: yes, or OK.
        for (QMessageBox *box : shownAlerts(*m_world.window))
            QTest::keyClick(box, Qt::Key_Return);
        m_world.settle();
        return true;
    }

    bool characters(PaneAction action)
    {
        if (!organize(OrganizePages::characters()) || m_onlyGoing)
            return false;
        if (action != PaneAction::renameCharacter)
            return makeOrDelete(action == PaneAction::newCharacter);
        auto *page = find<OrganizeCharactersViewController>();
        ListViewBase *list = pageList();
        ManagedObject *element = list ? pick(list->filteredData) : nullptr;
        if (!page || !element)
            return false;
        list->selectionChangedByUserInTable({element});
        m_world.settle();
        if (!page->name || !page->name->isVisible() || !page->name->isEnabled())
            return false;
        page->name->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(page->name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(page->name, crossPaneWords.at(number(0, crossPaneWords.size() - 1)).toUpper());
        QTest::keyClick(page->name, Qt::Key_Return);
        // Leaving the field ends the edit, as a click elsewhere would.
        list->setFocus(Qt::OtherFocusReason);
        m_world.settle();
        return true;
    }

    bool props(PaneAction action)
    {
        if (!organize(OrganizePages::props()) || m_onlyGoing)
            return false;
        return makeOrDelete(action == PaneAction::newProp);
    }

    // The shown element of the page's list: one picked and selected as the writer clicks its row.
    ManagedObject *pickListed()
    {
        ListViewBase *list = pageList();
        ManagedObject *element = list ? pick(list->filteredData) : nullptr;
        if (!element)
            return nullptr;
        list->selectionChangedByUserInTable({element});
        m_world.settle();
        return element;
    }

    // On the props page, a prop's link added or deleted, or a scene added from the chooser or removed.
    bool propSections()
    {
        if (!organize(OrganizePages::props()) || m_onlyGoing || !pickListed())
            return false;
        auto *page = find<OrganizePropsViewController>();
        if (!page || !page->props())
            return false;
        const auto deleteRow = [&](StackedRowsViewController &stack) {
            std::vector<DeleteableTextField *> fields;
            for (DeleteableTextField *field : stack.rows()->findChildren<DeleteableTextField *>())
                if (field->isVisible() && field->isEnabled())
                    fields.push_back(field);
            DeleteableTextField *field = pick(fields);
            if (!field)
                return false;
            field->doAction();
            return true;
        };
        switch (number(0, 3)) {
        case 0:
            if (!page->linksStack->addButton()->isEnabled())
                return false;
            page->linksStack->add(page->linksStack->addButton());
            break;
        case 1:
            if (!deleteRow(*page->linksStack))
                return false;
            break;
        case 2: {
            if (!page->scenesStack->addButton()->isEnabled())
                return false;
            page->scenesStack->add(page->scenesStack->addButton());
            m_world.settle();
            SceneListViewController *chooser = page->sceneListViewController;
            Scene *scene = chooser && chooser->listView ? pick(chooser->listView->rows()) : nullptr;
            if (scene)
                chooser->listView->delegate().plusClicked(scene);
            if (page->sceneChooser)
                page->sceneChooser->close();
            if (!scene)
                return false;
            break;
        }
        default:
            if (!deleteRow(*page->scenesStack))
                return false;
            break;
        }
        m_world.settle();
        return true;
    }

    // On the characters page, a new arc beat, a beat's text typed and the field left, or a fact added.
    bool characterForm()
    {
        if (!organize(OrganizePages::characters()) || m_onlyGoing || !pickListed())
            return false;
        auto *page = find<OrganizeCharactersViewController>();
        if (!page || !page->charakter())
            return false;
        switch (number(0, 2)) {
        case 0:
            if (!page->arcBeatsStack->addButton()->isEnabled())
                return false;
            page->arcBeatsStack->add(page->arcBeatsStack->addButton());
            break;
        case 1: {
            std::vector<BoundTextField *> texts;
            for (const CharactersRowView &row : page->arcBeatsDelegate().viewOwners)
                if (row.textTF && row.textTF->isVisible() && row.textTF->isEnabled() && !row.textTF->isReadOnly())
                    texts.push_back(row.textTF);
            BoundTextField *text = pick(texts);
            if (!text)
                return false;
            text->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(text, crossPaneWords.at(number(0, crossPaneWords.size() - 1)) + u' ');
            // Leaving the field ends the edit, as a click elsewhere would.
            if (ListViewBase *list = pageList())
                list->setFocus(Qt::OtherFocusReason);
            break;
        }
        default: {
            TableViewController *facts = page->factsTableVC;
            if (!facts || !facts->isEnabled() || facts->addItems.size() < 2)
                return false;
            facts->addNewRow(number(1, qsizetype(facts->addItems.size()) - 1));
            break;
        }
        }
        m_world.settle();
        return true;
    }

    bool sociogram(PaneAction action)
    {
        if (!organize(OrganizePages::sociogramSplit()) || m_onlyGoing)
            return false;
        auto *split = find<SociogramSplitViewController>();
        if (!split)
            return false;
        if (action == PaneAction::newSociogram)
            return makeOrDelete(true);
        SociogramViewController *page = split->page();
        Sociogram *shown = page ? page->currentSociogram() : nullptr;
        if (!shown)
            return false;
        std::vector<SociogramNode *> nodes = shown->allNodes();
        switch (action) {
        case PaneAction::addNode:
            page->addText();
            break;
        case PaneAction::relateNodes: {
            SociogramNode *source = pick(nodes);
            SociogramNode *target = pick(nodes);
            if (!source || !target || source == target)
                return false;
            page->createRelation(*source, *target);
            break;
        }
        case PaneAction::dragNode: {
            // Dropped some way off: the node moves and is pinned where it lands, as the canvas's drag does.
            SociogramNode *node = pick(nodes);
            NodeLayer *layer = node ? page->labView()->LabCanvasLayers::nodeLayerFor(*node) : nullptr;
            if (!layer)
                return false;
            layer->setPosition(layer->position() + QPointF(number(-1, 1) * 60 + 30, number(20, 90)));
            page->nodeDraggingStopped({node});
            break;
        }
        default: {
            SociogramNode *node = pick(nodes);
            if (!node)
                return false;
            split->selectionObjects().select(SelectionObjectsCategory::select, SelectionObjectsKind::sociogramNode,
                                              std::optional<SelectedObject>(static_cast<ManagedObject *>(node)), true);
            m_world.settle();
            page->doDelete();
            break;
        }
        }
        m_world.settle();
        return true;
    }

    // The Revisions menu of Write: a new revision (confirmed), or the previous or next one when there is one.
    bool revisions(PaneAction action)
    {
        m_world.show(0);
        if (m_onlyGoing) {
            placeCaret();
            return true;
        }
        if (action == PaneAction::newRevision) {
            if (!WriterMenus::perform(*m_world.window, MenuItemId::menuNewRevision))
                return false;
            m_world.settle();
            WriterMenus::answer(*m_world.window, loc(LocalizedString::WRITE_ALERT_NEW_REVISION));
        } else {
            const bool back = number(0, 1) == 0;
            if (!WriterMenus::perform(*m_world.window, back ? MenuItemId::menuPreviousRevision : MenuItemId::menuNextRevision)
                && !WriterMenus::perform(*m_world.window, back ? MenuItemId::menuNextRevision : MenuItemId::menuPreviousRevision))
                return false;
        }
        m_world.settle();
        answerAlerts();
        return true;
    }

    // One of the lock commands of the Revisions menu, with the caret at the end of an action paragraph
    // picked at random; false when the menu does not offer it (nothing to unlock, say). The caret goes
    // there while going to the action, as placeCaret puts it: what leaving a heading or a cue makes is
    // no part of the lock's step.
    bool pageLock()
    {
        m_world.show(0);
        if (!m_onlyGoing) {
            static const std::array commands = {MenuItemId::menuLockPage,      MenuItemId::menuUnlockPage,
                                                MenuItemId::menuLockAllPages,  MenuItemId::menuUnlockAllPages,
                                                MenuItemId::menuLockAllAPages, MenuItemId::menuUnlockAllAPages};
            if (!WriterMenus::perform(*m_world.window, commands.at(lockDraw(commands.size()))))
                return false;
            m_world.settle();
            answerAlerts();
            return true;
        }
        const std::vector<BaseItem *> paragraphs = actionParagraphsOnceLocationsExist();
        if (!paragraphs.empty()) {
            BaseItem &paragraph = *paragraphs.at(lockDraw(paragraphs.size()));
            m_world.controller->selecting().select(paragraph, EditorInputTestSupport::textOf(paragraph).size(), false);
            m_world.settle();
        }
        return true;
    }
    std::size_t lockDraw(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_lockRandom); }

    bool board(PaneAction action)
    {
        m_world.show(3);
        if (m_onlyGoing)
            return true;
        auto *outline = find<IdeaCollectionOutlineViewController>();
        auto *screen = find<IdeaCollectionViewController>();
        if (action == PaneAction::newBoard || (screen && !screen->currentIdeaCollection())) {
            if (!outline)
                return false;
            // Without a board the user makes one first: that is the action.
            outline->create();
            m_world.settle();
            return true;
        }
        if (!screen || !screen->currentIdeaCollection())
            return false;
        std::vector<Card *> cards = screen->currentIdeaCollection()->cardsAsArray();
        SelectionObjects &selection = *screen->selectionObjects();
        const auto choose = [&](const std::vector<Card *> &chosen) {
            selection.unselect({SelectionObjectsKind::ideaCard, SelectionObjectsKind::ideaImage,
                                SelectionObjectsKind::ideaTitleCard, SelectionObjectsKind::ideaTimeline,
                                SelectionObjectsKind::ideaRelation});
            SelectedObjects objects;
            for (Card *card : chosen)
                objects.emplace_back(static_cast<ManagedObject *>(card));
            selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::ideaCard, objects, true);
            m_world.settle();
        };
        const auto some = [&] {
            std::vector<Card *> chosen;
            for (Card *card : cards)
                if (number(0, 2) == 0)
                    chosen.push_back(card);
            if (chosen.empty() && !cards.empty())
                chosen.push_back(pick(cards));
            return chosen;
        };
        screen->ideaView()->setFocus(Qt::OtherFocusReason);
        switch (action) {
        case PaneAction::addCard:
            screen->addComponent(IdeaCollectionViewController::itemTextCard);
            break;
        case PaneAction::moveCard: {
            Card *card = pick(cards);
            if (!card)
                return false;
            screen->draggedFromOutlineOrOtherSource(card, number(0, 400), number(0, 300));
            break;
        }
        case PaneAction::relateCards: {
            Card *source = pick(cards);
            Card *target = pick(cards);
            if (!source || !target || source == target)
                return false;
            screen->createRelation(source, target);
            break;
        }
        default: {
            const std::vector<Card *> chosen = some();
            if (chosen.empty())
                return false;
            choose(chosen);
            if (action == PaneAction::duplicateCards) {
                screen->doDup();
            } else if (action == PaneAction::deleteCards) {
                screen->deleteCards();
            } else if (action == PaneAction::cutCards) {
                screen->cut();
            } else {
                screen->doCopy();
                screen->paste();
            }
            break;
        }
        }
        m_world.settle();
        for (QMessageBox *box : shownAlerts(*m_world.window))
            QTest::keyClick(box, Qt::Key_Return);
        m_world.settle();
        return true;
    }

    WriteWorld &m_world;
    std::mt19937 m_random;
    std::mt19937 m_lockRandom;
    bool m_onlyGoing = false;
};

} // namespace

class CrossPaneUndoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test, and every seed, starts with an empty clipboard: a seed pastes only what it cut or
    // copied itself, so that it does the same run alone as in a long one, and its failure reproduces.
    void init() { QGuiApplication::clipboard()->clear(); }
    void cleanup() { UserDefaults::standard().remove(Alerts::suppressionKey(45)); }

    // A new revision confirmed in Write, then a new prop in Organize: two actions, two steps, each named
    // for what it takes back, in the order they were made.
    void aNewRevisionThenANewPropAreTwoNamedSteps()
    {
        WriteWorld::Options options;
        options.pages = 2;
        options.windowSize = QSize(1280, 860);
        WriteWorld world(options);
        ObjectContext &context = *world.controller->objectContext();
        world.show(0);
        // The headings' locations exist before, as in a document written so far.
        world.controller->rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (item.type() == ItemType::intExt)
                world.controller->locations().updateLocations(&item, [] {});
        });
        world.settle();
        const QString start = documentOf(context);
        QVERIFY(WriterMenus::perform(*world.window, MenuItemId::menuNewRevision));
        world.settle();
        QVERIFY(WriterMenus::answer(*world.window, loc(LocalizedString::WRITE_ALERT_NEW_REVISION)));
        world.settle();
        const QString withRevision = documentOf(context);
        QVERIFY(withRevision != start);
        QCOMPARE(menuText(*world.window, MenuItemId::undo), u"Undo New Revision"_s);

        world.show(1);
        auto *organizer = world.window->findChild<OrganizerViewController *>();
        QVERIFY(organizer);
        organizer->setViewController(OrganizePages::props());
        world.settle();
        ListViewBase *list = shownPageList(*world.window);
        QVERIFY(list);
        list->createButton->mainAction();
        world.settle();
        const QString withProp = documentOf(context);
        QVERIFY(withProp != withRevision);

        QCOMPARE(menuText(*world.window, MenuItemId::undo), u"Undo New Prop"_s);
        world.window->menuAction(MenuItemId::undo).trigger();
        world.settle();
        QVERIFY2(documentOf(context) == withRevision, qPrintable(differenceOf(withRevision, documentOf(context))));
        QCOMPARE(menuText(*world.window, MenuItemId::undo), u"Undo New Revision"_s);
        QCOMPARE(menuText(*world.window, MenuItemId::redo), u"Redo New Prop"_s);
        world.window->menuAction(MenuItemId::undo).trigger();
        world.settle();
        QVERIFY2(documentOf(context) == start, qPrintable(differenceOf(start, documentOf(context))));
        QCOMPARE(menuText(*world.window, MenuItemId::redo), u"Redo New Revision"_s);
        for (int redo = 0; redo < 2; ++redo) {
            QVERIFY(!menuText(*world.window, MenuItemId::redo).isEmpty());
            world.window->menuAction(MenuItemId::redo).trigger();
            world.settle();
        }
        QVERIFY2(documentOf(context) == withProp, qPrintable(differenceOf(withProp, documentOf(context))));
    }

    void everyActionOfEveryPaneIsOneUndoStep_data()
    {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed = 1; seed <= unsigned(seedCount()); ++seed)
            QTest::newRow(qPrintable(u"seed %1"_s.arg(seed))) << seed;
    }

    // Each seed is a row of its own: a long run is timed seed by seed, and a failure names its seed.
    void everyActionOfEveryPaneIsOneUndoStep()
    {
        QFETCH(unsigned, seed);
        const int seeds = seedCount();
        const int steps = 60;
        qInfo("seed %u of %d, %d steps", seed, seeds, steps);
        WriteWorld::Options options;
        options.pages = 2;
        options.windowSize = QSize(1280, 860);
        WriteWorld world(options);
        ObjectContext &context = *world.controller->objectContext();
        const QString start = documentOf(context, Layout::leftOut);
        CrossPaneUser user(world, seed);
        QStringList log;
        // A run of typing is one step as long as it goes on (until its clock cuts it): one Undo gives
        // back the document before the typing, or before the run it joined. Typing over a selection
        // begins a run (its gesture's click or arrow keys set typing apart) that typing after it joins.
        // A deletion (Backspace, Delete, Cut) after a run of typing or deleting with only clicks
        // between joins it too: a click begins no chunk after an edit, and a deletion after a click
        // none either.
        std::optional<QString> beforeRun;
        bool runIsTyping = false;
        for (int step = 0; step < steps; ++step) {
            const QString buttons = listButtonsFault(*world.window, *world.controller);
            QVERIFY2(buttons.isEmpty(),
                     qPrintable(u"seed %1, after %2: "_s.arg(seed).arg(log.join(u", "_s)) + buttons));
            const PaneAction action = user.pickAction();
            // What leaving a page writes by itself (a sociogram pins its nodes) is no part of the action.
            user.goTo(action);
            const QString before = documentOf(context);
            const QString beforeWithoutLayout = documentOf(context, Layout::leftOut);
            // Read as the writer reads it: the item is named when the menu is validated.
            const QString undoBefore = menuText(*world.window, MenuItemId::undo);
            if (!user.run(action)) {
                QVERIFY2(documentOf(context) == before, "an action that was not made changed the document");
                continue;
            }
            log << nameOf(action);
            const QString where = u"seed %1, after %2"_s.arg(seed).arg(log.join(u", "_s));
            // A pane switch is no edit: what a page writes by itself as it goes (a sociogram pins its
            // nodes) belongs to the layout and forms no step, nor joins one.
            if (action == PaneAction::switchPane)
                QVERIFY2(documentOf(context, Layout::leftOut) == beforeWithoutLayout,
                         qPrintable(where + u": a pane switch changed the document\n"_s
                                    + differenceOf(beforeWithoutLayout, documentOf(context, Layout::leftOut))));
            const QString after = documentOf(context);
            // What changed nothing of the writer's leaves the undo as it was: no new step, no step of
            // the writer's that grew.
            if (action == PaneAction::switchPane || after == before) {
                const QString undoAfter = menuText(*world.window, MenuItemId::undo);
                QVERIFY2(undoAfter == undoBefore,
                         qPrintable(where + u": an action that changed nothing of the writer's made the undo \""_s
                                    + undoAfter + u"\" (it was \""_s + undoBefore + u"\")"_s));
                continue;
            }
            // Only another change ends a run of typing.
            const bool typed = action == PaneAction::type && after != before;
            // Typing over a selection and Tab (an insertion too) begin a run that typing after them joins.
            const bool typedOver = action == PaneAction::typeOverSelection || action == PaneAction::tab;
            const bool deleted = deletes(action);
            const std::optional<QString> runStart = (typed && runIsTyping) || deleted ? beforeRun : std::nullopt;
            if (!typed && !typedOver && !deleted)
                beforeRun.reset();
            else if (!beforeRun || typedOver || (typed && !runIsTyping))
                beforeRun = before;
            runIsTyping = typed || typedOver;
            ++m_actions;
            ++m_checked[nameOf(action)];
            // A text field that kept the focus would take the Undo for its own text.
            if (QWidget *focused = QApplication::focusWidget())
                focused->clearFocus();
            QVERIFY2(world.window->validateMenuItem(MenuItemId::undo), qPrintable(where + u": nothing to undo"_s));
            const QString undoName = world.window->menuAction(MenuItemId::undo).text().remove(u'&');
            // The Edit menu names the action it takes back.
            QVERIFY2(undoName.startsWith(u"Undo "_s) && undoName != u"Undo Change"_s,
                     qPrintable(where + u": the Undo item is \""_s + undoName + u"\""_s));
            world.window->menuAction(MenuItemId::undo).trigger();
            world.settle();
            const QString undone = documentOf(context);
            QVERIFY2(undone == before || (runStart && undone == *runStart),
                     qPrintable(where + u": one Undo (\""_s + undoName
                                + u"\") does not give back the document before the action\n"_s
                                + differenceOf(before, undone)));
            if (typed || typedOver || deleted)
                beforeRun = undone == before ? std::optional<QString>(before) : runStart;
            QVERIFY2(checkDocumentIntegrity(context).ok(), qPrintable(where + u": undo damaged the document"_s));
            world.window->menuAction(MenuItemId::redo).trigger();
            world.settle();
            const QString redone = documentOf(context);
            QVERIFY2(redone == after, qPrintable(where + u": Redo does not give back the document after the "
                                                         u"action\n"_s + differenceOf(after, redone)));
        }
        const QString end = documentOf(context, Layout::leftOut);
        QVERIFY2(end != start, "the actions changed the document");

        int undos = 0;
        while (world.window->validateMenuItem(MenuItemId::undo) && undos < 20 * steps) {
            world.window->menuAction(MenuItemId::undo).trigger();
            world.settle();
            ++undos;
        }
        QVERIFY2(documentOf(context, Layout::leftOut) == start,
                 qPrintable(u"seed %1: undo to the start\n"_s.arg(seed)
                            + differenceOf(start, documentOf(context, Layout::leftOut))));
        // The page of a locked revision refuses Redo (its controller is not editable); the edits made
        // while it was shown (a prop deleted in Organize) are redone from outside the page, as the
        // checks of each step undo and redo with no widget focused.
        for (int redos = 0; redos < undos; ++redos) {
            unfocus(*world.window);
            if (!world.window->validateMenuItem(MenuItemId::redo))
                break;
            world.window->menuAction(MenuItemId::redo).trigger();
            world.settle();
        }
        QVERIFY2(documentOf(context, Layout::leftOut) == end,
                 qPrintable(u"seed %1: redo to the end\n"_s.arg(seed)
                            + differenceOf(end, documentOf(context, Layout::leftOut))));
    }

    void cleanupTestCase()
    {
        if (m_checked.isEmpty())
            return;
        qInfo("%d seeds, %d actions that changed the document, each undone and redone", seedCount(), m_actions);
        QStringList kinds;
        for (auto it = m_checked.cbegin(); it != m_checked.cend(); ++it)
            kinds << u"%1 %2"_s.arg(it.key()).arg(it.value());
        qInfo("%s", qPrintable(kinds.join(u", "_s)));
    }

private:
    static int seedCount() { return loopCount(6, 2); }

    int m_actions = 0;
    // How often each kind of action was checked, for the run's report.
    QMap<QString, int> m_checked;
};

STORVANE_QTEST(CrossPaneUndoTest)

#include "CrossPaneUndoTest.moc"
