/*
 * Orders, draws and edits the rows of the character list and builds each row's menu. Nearly every
 * answer about a character (linked, in the caret's scene, not speaking, number of cues) is asked
 * of the controller's story bible, and changes go back through it or through the editor's typing
 * and insertion parts. Sorting reads keys from a cache that beforeSorting() empties, while row
 * views stay cached across sorts. Menu entries run later than they are built, so they check again
 * that the pane, its controller and the character are still there.
 */
#include "WriteCharactersListDelegate.h"

#include "PlanningPaneParts.h"
#include "WriteCharaktersPaneController.h"

#include "Kit/Alerts/Alerts.h"
#include "Kit/Panes/Jumps.h"
#include "Kit/Window/SVWindow.h"
#include "EditorView/EditorView.h"
#include "EditorView/EditorViewValve.h"
#include "Kit/Lists/DefaultListViewRow.h"
#include "Kit/Lists/ListTouchBarItems.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Lists/SVTableView.h"
#include "Panes/Write/WriterDescription.h"

#include "Editor/EditorController.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/EditorTyping.h"
#include "Model/BaseItem.h"
#include "Model/IntExt.h"
#include "Model/Persona.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Package/PackageManager.h"
#include "Services/Localization.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"


#include <QPointer>

WriteCharactersListDelegate::WriteCharactersListDelegate(EditorController &controller, PackageManager &packageManager,
                                                         SelectionObjects *selectionObjects,
                                                         WriteCharaktersPaneController &charaktersController,
                                                         QWidget *window)
    : EntityListDelegate<Charakter>(controller, packageManager, selectionObjects, charaktersController, window)
    , charaktersController(charaktersController)
{
}

WriteCharactersListDelegate::~WriteCharactersListDelegate() = default;

namespace {

// Gives null when the pane has no description, so each jump tests the result before using it.
JumpingDocument *documentOf(WriteCharaktersPaneController &pane)
{
    WriterDescription *description = pane.paneDescription();
    return description ? Jumps::documentOf(description->document()) : nullptr;
}

} // namespace

WriteCharactersListDelegate::SortKey WriteCharactersListDelegate::sortKey(Charakter &charakter)
{
    // A cached key is returned as it is, even if the caret has moved since. That keeps the order
    // consistent within one sort pass, and beforeSorting() has to run before the next one.
    const auto cached = m_cache.find(&charakter);
    if (cached != m_cache.end())
        return cached->second;
    // A character without a valid creation time counts as 0 ms, so among equal names it comes
    // before those dated after the start of 1970.
    const QDateTime created = charakter.createdAt();
    // The three flags are negated because false sorts before true: a linked character gets false
    // in the first place and so precedes an unlinked one, whatever their names are. A later part
    // matters only when all parts before it are equal.
    SortKey key{!controller->storyBible().linked(charakter),
                !controller->storyBible().insideCurrentScene(charakter),
                !controller->storyBible().isNonSpeaking(charakter),
                charakter.fullname(),
                created.isValid() ? created.toMSecsSinceEpoch() : 0,
                charakter.objectId()};
    m_cache.emplace(&charakter, key);
    return key;
}

bool WriteCharactersListDelegate::isSmaller(Charakter *element, Charakter *than)
{
    // Tuples compare part by part, which gives the strict order a sort needs; an element compared
    // with itself is not smaller.
    return sortKey(*element) < sortKey(*than);
}

Charakter *WriteCharactersListDelegate::createAtCaret()
{
    return controller->storyBible().createCharakterAtCaret();
}

void WriteCharactersListDelegate::destroy(ListView<Charakter> &, Charakter *element)
{
    if (!element)
        return;
    const int cues = controller->storyBible().speaks(*element);
    // This test comes before the one for cues, so a character for which emptyString() holds is
    // destroyed without the notice, whatever its number of cues.
    if (element->emptyString()) {
        controller->storyBible().destroy(*element, true);
        return;
    }
    // A character who still has cues is not deleted: the notice names the character and the number
    // of cues, and the model stays untouched. With 3 cues the user sees the notice; with 0 the
    // code goes on to destroy().
    if (cues > 0) {
        Alerts::showNotice(window, loc(LocalizedString::WRITE_CHARACTER_LIST_ALERT_DELETE_CHARACTER),
                           loc(LocalizedString::WRITE_CHARACTER_LIST_ALERT_DELETE_CHARACTER_INFO,
                               QStringList{element->description(), QString::number(cues)}),
                           loc(LocalizedString::WRITE_ALERT_OK), std::nullopt);
        return;
    }
    controller->storyBible().destroy(*element, false);
}

std::shared_ptr<ListRowView> WriteCharactersListDelegate::view(ListView<Charakter> &, Charakter *element, QSizeF, int row)
{
    // A reference into the map: for a new character operator[] puts in an empty pointer, and the
    // assignment to `kept` below stores the new row in the map itself.
    std::shared_ptr<DefaultListViewRow<Charakter>> &kept = m_cacheCharView[element];
    if (kept)
        reuse(*kept, element, row);
    else
        kept = std::make_shared<DefaultListViewRow<Charakter>>(*this, element, true);
    QPointer<WriteCharaktersPaneController> pane(&charaktersController);
    // Set on each call, for reused rows as well as new ones. The action may run after the pane is
    // gone, so it holds the pane through a QPointer and fetches the editor only when it runs.
    kept->menuAction = [pane, element](int) {
        EditorController *editor = pane ? pane->controller() : nullptr;
        if (editor && element && !element->removedFromContext())
            editor->storyBible().highlight(*element);
    };
    return kept;
}

std::vector<Action> WriteCharactersListDelegate::actions(Charakter *element)
{
    if (!element)
        return {};
    EditorController &editor = *controller;
    const bool book = editor.pageQueries().bookBased();
    // The type of the selection's first item decides the wording in books: at an IntExt the
    // entries speak of a section, otherwise of a paragraph.
    const bool atHeading = dynamic_cast<IntExt *>(editor.selecting().startItem()) != nullptr;
    const QString name = element->description();
    // A menu may outlive the pane, its controller or the character: each entry checks them first.
    QPointer<WriteCharaktersPaneController> alive(&charaktersController);
    WriteCharactersListDelegate *self = this;
    // The order of the tests matters: `alive` must hold before the controller is asked for. The
    // raw `self` and `pane` pointers captured by the entries are used only inside `run`, so only
    // after these tests have passed.
    auto guarded = [alive, element](std::function<void()> run) {
        return [alive, element, run = std::move(run)] {
            if (alive && alive->controller() && !element->removedFromContext())
                run();
        };
    };
    // Fetches the editor when the entry is chosen instead of keeping the reference from the time
    // the menu was built. `guarded` is taken by reference, which is fine only because withEditor
    // is called within this method; the function it returns does not hold that reference.
    auto withEditor = [alive, &guarded](std::function<void(EditorController &)> run) {
        return guarded([alive, run = std::move(run)] { run(*alive->controller()); });
    };
    WriteCharaktersPaneController *pane = &charaktersController;
    std::vector<Action> menu;
    // Books and other documents start with different entries: a book links the character to the
    // item at the caret, any other document inserts a cue and dialogue.
    if (!book) {
        menu.emplace_back(loc(LocalizedString::WRITE_CHARACTER_INSERT_IN_DOCUMENT), true, true,
                          guarded([self, element] { self->insertInDocument(*element); }));
    } else {
        // canAdd() here and linked() for the removal below are read once, while the menu is built.
        menu.emplace_back(loc(atHeading ? LocalizedString::ADD_TO_SECTION : LocalizedString::ADD_TO_PARAGRAPH),
                          editor.storyBible().canAdd(*element), true,
                          withEditor([element](EditorController &editor) { editor.storyBible().addToItem(*element); }));
        menu.emplace_back(loc(atHeading ? LocalizedString::REMOVE_FROM_SECTION : LocalizedString::REMOVE_FROM_PARAGRAPH),
                          editor.storyBible().linked(*element), false,
                          withEditor([element](EditorController &editor) {
                              editor.storyBible().removeFromParagraph(*element);
                          }));
    }
    // An entry that sets a mark of the character or, once it is set, removes it; its title says which.
    using Mark = void (EditorStoryBible::*)(Charakter &);
    // Title and method are picked together from `marked` at build time, so the chosen entry does
    // what its title said. For a highlighted character the title is the removal one and the method
    // is removeHighlight.
    const auto markEntry = [&](bool marked, LocalizedString setTitle, LocalizedString removeTitle, Mark set,
                               Mark remove) {
        menu.emplace_back(loc(marked ? removeTitle : setTitle, name), true, true,
                          withEditor([element, change = marked ? remove : set](EditorController &editor) {
                              (editor.storyBible().*change)(*element);
                          }));
    };
    if (!book) {
        markEntry(editor.storyBible().highlighted(*element), LocalizedString::WRITE_CHARACTER_LIST_HIGHLIGHT,
                  LocalizedString::WRITE_CHARACTER_LIST_REMOVE_HIGHLIGHT, &EditorStoryBible::highlight,
                  &EditorStoryBible::removeHighlight);
        // The mark for not speaking is offered only to characters without a cue; a single cue is
        // enough to leave the entry out.
        if (editor.storyBible().speaks(*element) == 0)
            markEntry(editor.storyBible().isNonSpeaking(*element),
                      LocalizedString::WRITE_CHARACTER_LIST_SET_AS_NON_SPEAKING,
                      LocalizedString::WRITE_CHARACTER_LIST_REMOVE_NON_SPEAKING, &EditorStoryBible::setAsNonSpeaking,
                      &EditorStoryBible::removeAsNonSpeaking);
    }
    // The document is looked up when the entry runs, and the jump is dropped without a message if
    // there is none.
    menu.emplace_back(loc(LocalizedString::WRITE_CHARACTER_GO_TO_ORGANIZE_CHARACTER), true, false,
                      guarded([pane, element] {
                          if (JumpingDocument *document = documentOf(*pane))
                              Jumps::toOrganize(*document, *element);
                      }));
    menu.emplace_back(loc(LocalizedString::WRITE_CHARACTER_GO_TO_ANALYZE_CHARACTER), true, true,
                      guarded([pane, element] {
                          if (JumpingDocument *document = documentOf(*pane))
                              Jumps::toAnalyze(*document, *element);
                      }));

    std::vector<Action> scenes;
    for (Scene *scene : element->scenes()) {
        // A scene with no heading and one with an empty heading get the same substitute label,
        // worded for sections in books and for scenes elsewhere.
        const std::optional<QString> heading = scene->heading();
        const QString label = heading && !heading->isEmpty()
                                  ? *heading
                                  : loc(book ? LocalizedString::WRITE_DOCUMENT_HEADLESS_SECTION
                                             : LocalizedString::WRITE_DOCUMENT_HEADLESS_SCENE);
        // `guarded` covers the character only. The scene may leave the model while the menu is
        // open, so it needs its own test.
        scenes.emplace_back(label, true, false, guarded([self, element, scene] {
                                if (!scene->removedFromContext())
                                    self->findInScene(*element, *scene);
                            }));
    }
    // A submenu is shown even without entries.
    Action findScenes(loc(book ? LocalizedString::WRITE_CHARACTER_FIND_SECTIONS : LocalizedString::WRITE_CHARACTER_FIND_SCENES),
                      true, false, {}, std::move(scenes));
    menu.push_back(std::move(findScenes));

    std::vector<Action> sociograms;
    for (Sociogram *sociogram : Sociogram::containing(*element)) {
        // A sociogram without a name is shown as "-", so its entry still has a visible label.
        const QString label = sociogram->name().isEmpty() ? QStringLiteral("-") : sociogram->name();
        sociograms.emplace_back(label, true, false, guarded([pane, sociogram] {
                                    JumpingDocument *document = documentOf(*pane);
                                    // Like the scenes above, the sociogram is tested separately,
                                    // because it can be removed while the character remains.
                                    if (document && !sociogram->removedFromContext())
                                        Jumps::toSociogram(*document, *sociogram);
                                }));
    }
    menu.emplace_back(loc(LocalizedString::WRITE_CHARACTER_FIND_SOCIOGRAMS), true, false, std::function<void()>(),
                      std::move(sociograms));
    return menu;
}

void WriteCharactersListDelegate::insertInDocument(Charakter &charakter)
{
    // Without a document template nothing is inserted and the caret stays where it is.
    const std::shared_ptr<Template> documentTemplate = packageManager->documentTemplate();
    if (documentTemplate)
        insertInDocument(charakter, *documentTemplate);
}

void WriteCharactersListDelegate::insertInDocument(Charakter &charakter, const Template &documentTemplate)
{
    EditorController &editor = *controller;
    // The cue step comes first because both steps work at the caret: the dialogue has to follow
    // the name just typed.
    if (const std::shared_ptr<TemplateItem> cue = documentTemplate.findItemByNameOrExtends(QStringLiteral("Character"))) {
        // An empty element is turned into the cue in place, so no blank paragraph is left in front
        // of it; otherwise transformOrInsert() handles the element at the caret.
        if (editor.typing().atEmptyElement())
            editor.insertion().transform(*cue);
        else
            editor.insertion().transformOrInsert(*cue);
        editor.typing().insert(charakter.fullname());
    }
    // If the template has no such item the method ends here: a cue already inserted stays, but the
    // focus is not moved to the editor.
    const std::shared_ptr<TemplateItem> dialogue = documentTemplate.findItemByNameOrExtends(QStringLiteral("Dialogue"));
    if (!dialogue)
        return;
    editor.insertion().transformOrInsert(*dialogue);
    editor.typing().insert(QString());
    EditorViewValve *valve = charaktersController.editorValve();
    // Puts the keyboard focus on the editor so that the user can type the dialogue at once. An
    // SVWindow is asked through its own first responder call, any other window through Qt's focus.
    if (EditorView *view = valve ? valve->activeView.data() : nullptr) {
        if (auto *svWindow = qobject_cast<SVWindow *>(view->window()))
            svWindow->makeFirstResponder(view);
        else
            view->setFocus(Qt::OtherFocusReason);
    }
}

void WriteCharactersListDelegate::findInScene(Charakter &charakter, Scene &scene)
{
    // Each match overwrites the one before, so after the walk this holds the last cue visited, or
    // null if the character has none in the scene.
    Persona *last = nullptr;
    scene.forSelfAndEachDescendant([&](BaseItem &item) {
        auto *cue = dynamic_cast<Persona *>(&item);
        if (cue && cue->charakter() == &charakter)
            last = cue;
    });
    // The casts give both branches the common type BaseItem. The selection is made even when there
    // is no active view; only focus and scrolling are skipped then.
    controller->selecting().selectFirstEditable(last ? static_cast<BaseItem &>(*last) : static_cast<BaseItem &>(scene), true);
    EditorViewValve *valve = charaktersController.editorValve();
    EditorView *view = valve ? valve->activeView.data() : nullptr;
    if (!view)
        return;
    SVWindow::makeDefaultFirstResponder(*view);
    view->centerCaretIfNotVisible();
}

void WriteCharactersListDelegate::whenEdit(Charakter *element, const QString &string)
{
    if (element)
        controller->storyBible().renameCharakter(*element, string);
}

bool WriteCharactersListDelegate::emphasize(Charakter *element)
{
    // The list may ask about a row without a character; such a row is never emphasized.
    if (!element)
        return false;
    const EditorStoryBible &storyBible = controller->storyBible();
    return storyBible.insideCurrentScene(*element) || storyBible.isNonSpeaking(*element);
}

std::optional<QImage> WriteCharactersListDelegate::secondaryIcon(Charakter *element)
{
    if (!element)
        return std::nullopt;
    // The link is tested first, so a character who is both linked and in the caret's scene shows
    // the link icon only.
    if (controller->storyBible().linked(*element))
        return PlanningPaneParts::linkIcon();
    if (controller->storyBible().insideCurrentScene(*element))
        return PlanningPaneParts::speaksIcon();
    return std::nullopt;
}

QString WriteCharactersListDelegate::toolTipOfSecondaryIcon(Charakter *element)
{
    // The tip is chosen by canAdd(), not by the icon shown; a null element gets the text for a
    // bound character.
    const bool canAdd = element && controller->storyBible().canAdd(*element);
    return loc(canAdd ? LocalizedString::WRITE_CHARACTER_LIST_SPEAKING_IN_SCENE
                      : LocalizedString::WRITE_CHARACTER_LIST_BOUND_TO_SECTION);
}

QString WriteCharactersListDelegate::labelValue(Charakter *element)
{
    return element ? element->fullname() : QString();
}

void WriteCharactersListDelegate::extraTouchBarItems(TouchBarBuilder &touchbarBuilder)
{
    // The touch bar rows are labelled with the full name, the same text labelValue() gives the
    // list.
    ListTouchBarItems::addRows(touchbarBuilder, *this, [](Charakter &charakter) { return charakter.fullname(); });
}
