/*
 * Joins the character list to the details of the selected character and adds an arc beat editor
 * for one scene. m_lastScene is the shared state: the chooser, the caret and the pane's appearance
 * set it, refreshMore() shows its beat and arcBeatModified() writes to it. The widgets are made in
 * layOutMore() and filled in viewDidLoad(), so both must have run before a refresh. Changes of the
 * caret reload the list only if something its rows depend on has changed.
 */
#include "WriteCharaktersPaneController.h"

#include "WriteCharactersListDelegate.h"

#include "Kit/Controls/SVTextView.h"
#include "Kit/Lists/ScenePopover.h"
#include "Kit/ViewUtilities.h"

#include "Editor/EditorPages.h"
#include "Editor/EditorStoryBible.h"
#include "Model/ArcBeat.h"
#include "Model/BaseItem.h"
#include "Model/CharakterMedia.h"
#include "Model/ContextFactories.h"
#include "Model/Scene.h"
#include "Tree/ItemSplitting.h"

#include <QLabel>

#include <algorithm>

// splitKeyName() is static, so it can be called here while the base class is not yet built.
WriteCharaktersPaneController::WriteCharaktersPaneController()
    : EntityDetailsPane<Charakter>({
          .kind = SelectionObjectsKind::character,
          .placeholder = PlanningPaneParts::Placeholder::character,
          .namePrefix = QStringLiteral("character"),
          .listName = QStringLiteral("charactersList"),
          .emptyListTitle = LocalizedString::WRITER_CHARACTERS_LIST_TITLE,
          .emptyListText = LocalizedString::WRITER_CHARACTERS_LIST_TEXT,
          .createLabel = LocalizedString::WRITER_CHARACTERS_LIST_CREATE,
          .splitKey = splitKeyName(),
          .addMedia =
              [](ObjectContext &context, Revision &revision, Charakter &charakter, const QString &fileName) {
                  charakter.addToMedia(
                      newCharakterMedia(context, &revision, &charakter, fileName, QStringLiteral("-"), -1));
              },
          .show = &Jumps::toOrganize,
      })
{
}

WriteCharaktersPaneController::~WriteCharaktersPaneController() = default;

std::unique_ptr<ListViewDelegate<Charakter>> WriteCharaktersPaneController::makeDelegate(EditorController &editor,
                                                                                         PackageManager &packageManager)
{
    auto delegate =
        std::make_unique<WriteCharactersListDelegate>(editor, packageManager, selectionObjects(), *this, window());
    // The raw pointer is taken before ownership leaves with the return value; it is valid only as
    // long as the list keeps the delegate.
    m_charaktersDelegate = delegate.get();
    return delegate;
}

void WriteCharaktersPaneController::layOutMore(QVBoxLayout &layout)
{
    m_theTitle = new QLabel(loc(LocalizedString::ANALYZE_CHARACTERS_ARC_BEAT), m_details);
    m_theTitle->setObjectName(QStringLiteral("theTitle"));
    m_scenePopOver = new ScenePopover(m_details);
    m_scenePopOver->setObjectName(QStringLiteral("scenePopOver"));
    m_growableScrollViewForArcBeat = new GrowableScrollView(m_details);
    layout.addWidget(m_theTitle);
    layout.addWidget(m_scenePopOver);
    layout.addWidget(m_growableScrollViewForArcBeat);
}

void WriteCharaktersPaneController::viewDidLoad()
{
    EditorController *editor = controller();
    // The filter accepts every scene, so the chooser is not limited to scenes in which the
    // character appears.
    m_scenePopOver->inject(packageManager(), editor, view(), [](Scene *) { return true; }, [] { return nullptr; },
                           {}, [] {});
    // A pick replaces the scene and refreshes the lower part, which loads the arc beat for it.
    m_scenePopOver->mainAction = [this](Scene *scene) {
        m_lastScene = scene;
        refreshBottom();
    };

    // Made here and not in layOutMore(), then handed to the scroll view; refreshMore() uses it
    // without a null test.
    m_arcBeatTextView = new SVTextView;
    m_arcBeatTextView->setObjectName(QStringLiteral("arcBeatTextView"));
    m_arcBeatTextView->setGeometry(QRect(QPoint(0, 0), m_growableScrollViewForArcBeat->size()));
    m_growableScrollViewForArcBeat->set(m_arcBeatTextView, m_arcBeatTextView->height(), true);
    m_arcBeatTextView->mainAction = [this] { arcBeatModified(); };

    // The widgets still exist in books and are only hidden, so the refresh code can use them
    // without asking for the document's kind.
    if (editor && editor->pageQueries().bookBased()) {
        // Books show no arc beat here.
        m_scenePopOver->xhidden = true;
        setHeightConstraintConstant(*m_theTitle, 0);
        m_growableScrollViewForArcBeat->shouldBeHiddenUsingConstraint = true;
        m_growableScrollViewForArcBeat->hide();
    }
    // The base class runs last, once the chooser and the text view are ready for use.
    EntityDetailsPane<Charakter>::viewDidLoad();
}

void WriteCharaktersPaneController::viewWillAppear()
{
    prepareSplitViewWhenWillAppear(*m_splitView);
    if (m_listView)
        m_listView->enable();
    EditorController *editor = controller();
    const std::vector<Scene *> scenes = editor ? editor->storyBible().allScenes() : std::vector<Scene *>();
    // Starts with the first scene of the document; without an editor or scenes it is null and the
    // arc beat field stays empty.
    m_lastScene = scenes.empty() ? nullptr : scenes.front();
    selected();
}

void WriteCharaktersPaneController::bindMore(Charakter *charakter)
{
    // The save action can run after the field is gone, so it holds a QPointer and also tests the
    // controller and the character before touching the model.
    QPointer<BoundTextField> field(m_name);
    EditorController *editor = controller();
    m_name->saveAction = {[this, charakter, field, editor](const QString &string) {
        if (!charakter || !field || !controller() || charakter->removedFromContext())
            return;
        // A blank name is refused: typing "   " trims to nothing, and the field shows the old full
        // name again.
        if (string.trimmed().isEmpty()) {
            field->setStringValue(charakter->fullname());
            return;
        }
        editor->storyBible().renameCharakter(*charakter, string);
    }};
}

void WriteCharaktersPaneController::refreshMore(Charakter *charakter)
{
    // Set without the callback because the chooser's mainAction itself asks for a refresh.
    m_scenePopOver->setWithoutCallback(m_lastScene);
    PlanningPaneParts::fitChooser(*m_scenePopOver);

    EditorController *editor = controller();
    if (charakter && m_lastScene) {
        ArcBeat *beat = editor ? editor->storyBible().arcBeatFor(charakter, m_lastScene) : nullptr;
        const QString arcText = beat ? beat->content() : QString();
        // The text is replaced only when it differs, since setPlainText() would otherwise reset
        // the caret during a refresh that changes nothing.
        if (arcText != m_arcBeatTextView->plainText()) {
            m_arcBeatTextView->setPlainText(arcText);
            // Clearing the stacks keeps undo in this field from bringing back the text of another
            // character or scene.
            m_arcBeatTextView->document()->clearUndoRedoStacks();
        }
    } else {
        m_arcBeatTextView->setPlainText(QString());
        m_arcBeatTextView->document()->clearUndoRedoStacks();
    }
    // Hides the view again after each refresh where viewDidLoad() set the flag for books.
    if (m_growableScrollViewForArcBeat->shouldBeHiddenUsingConstraint)
        m_growableScrollViewForArcBeat->hide();
}

void WriteCharaktersPaneController::arcBeatModified()
{
    Charakter *charakter = selectedCharakter();
    EditorController *editor = controller();
    if (!charakter || !m_lastScene || !editor)
        return;
    const QString content = m_arcBeatTextView->plainText();
    // Leaving the field unchanged is no edit and leaves no undo step.
    const ArcBeat *shown = editor->storyBible().arcBeatFor(charakter, m_lastScene);
    // A missing beat reads as empty text, so leaving an empty field does not create one.
    if ((shown ? shown->content() : QString()) == content)
        return;
    // The beat is fetched inside the edit, so making a new one and setting its text belong to the
    // same step.
    editor->structuralEdit(QStringLiteral("Change Arc Beat"), [&] {
        if (ArcBeat *beat = editor->storyBible().nonEmptyArcBeatFor(charakter, m_lastScene))
            beat->setContent(content);
    });
}

WriteCharaktersPaneController::RowsState WriteCharaktersPaneController::rowsOf(BaseItem &item)
{
    // At a heading the characters are linked to its scene.
    BaseItem *target = &item;
    if (item.type() == ItemType::intExt)
        if (Scene *scene = item.enclosingScene())
            target = scene;
    std::vector<Charakter *> linked = target->bookCharactersAsArray();
    // Sorted by address so that the same set of characters compares equal in whatever order it was
    // returned: {B, A} and {A, B} both become one list.
    std::sort(linked.begin(), linked.end());
    return RowsState{item.enclosingScene(), item.type(), ItemSplitting::tocContainer(item) != nullptr, std::move(linked)};
}

void WriteCharaktersPaneController::selectionChanged(BaseItem *item, BaseItem *oldItem)
{
    // Two null items do not count as unchanged and go on, which reloads the list.
    if (oldItem && oldItem == item)
        return;
    // The rows' order, marks and tips follow the caret's scene, the kind of its paragraph and the
    // characters linked to it: a move that keeps all three leaves them as they are.
    if (m_listView && (!oldItem || !item || rowsOf(*item) != rowsOf(*oldItem)))
        m_listView->reload();
    Scene *scene = item ? ItemSplitting::sceneContainer(*item) : nullptr;
    // A move that stays in the shown scene needs no refresh. With no item the scene becomes null,
    // and refreshMore() empties the field.
    if (scene == m_lastScene)
        return;
    m_lastScene = scene;
    refreshBottom();
}

void WriteCharaktersPaneController::revisionChanged()
{
    EditorController *editor = controller();
    if (!editor)
        return;
    // Limits the list to characters of the revision now shown.
    if (m_listView)
        m_listView->setPredicate(Predicate(QStringLiteral("revision == %@"), {&editor->revision()}));
    refreshBottom();
    const std::vector<Charakter *> all = Charakter::find(&editor->revision());
    // The first character of the revision is selected; with none, null is passed on.
    selectEntity(all.empty() ? nullptr : all.front(), false);
}
