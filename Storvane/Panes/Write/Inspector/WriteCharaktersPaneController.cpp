#include "WriteCharaktersPaneController.h"

#include "InspectorPaneLayout.h"
#include "PlanningPaneParts.h"
#include "WriteCharactersListDelegate.h"

#include "Kit/Panes/Jumps.h"
#include "EditorView/EntityPictures.h"
#include "Kit/Binding/BoundTextField.h"
#include "Kit/Binding/BoundTextView.h"
#include "Kit/Controls/ImageViews.h"
#include "Kit/Controls/SVTextView.h"
#include "Kit/Inspector/GrowableScrollView.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Lists/ScenePopover.h"
#include "Kit/ViewUtilities.h"
#include "Panes/Write/WriterDescription.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Editor/EditorStoryBible.h"
#include "Model/ArcBeat.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/ItemType.h"
#include "Model/CharakterMedia.h"
#include "Model/ContextFactories.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Package/PackageManager.h"
#include "Services/Localization.h"
#include "Tree/ItemSplitting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int charakterPictureSide = 64;

// Shows the picture in the well, fitted into its square.
void showPicture(SVImageView &well, const QImage &image)
{
    if (image.isNull()) {
        well.clear();
        return;
    }
    well.setPixmap(QPixmap::fromImage(image.scaled(charakterPictureSide, charakterPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace

WriteCharaktersPaneController::WriteCharaktersPaneController() = default;

WriteCharaktersPaneController::~WriteCharaktersPaneController() = default;

QWidget *WriteCharaktersPaneController::loadView()
{
    InspectorPaneLayout::SplitParts parts = InspectorPaneLayout::makeSplit();
    m_splitView = parts.splitView;
    m_pView = parts.details;
    m_characterImage = new SVImageView(m_pView);
    m_characterImage->setObjectName(QStringLiteral("characterImage"));
    m_characterImage->setFixedSize(charakterPictureSide, charakterPictureSide);
    m_characterImage->setAlignment(Qt::AlignCenter);
    m_characterName = new BoundTextField(m_pView);
    m_characterName->setObjectName(QStringLiteral("characterName"));
    m_growableScrollView = new GrowableScrollView(m_pView);
    m_theTitle = new QLabel(loc(LocalizedString::ANALYZE_CHARACTERS_ARC_BEAT), m_pView);
    m_theTitle->setObjectName(QStringLiteral("theTitle"));
    m_scenePopOver = new ScenePopover(m_pView);
    m_scenePopOver->setObjectName(QStringLiteral("scenePopOver"));
    m_growableScrollViewForArcBeat = new GrowableScrollView(m_pView);

    auto *layout = new QVBoxLayout(m_pView);
    const int margin = InspectorPaneLayout::detailsMargin;
    layout->setContentsMargins(margin, margin, margin, margin);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_characterImage, 0, Qt::AlignTop);
    header->addWidget(m_characterName, 1, Qt::AlignVCenter);
    layout->addLayout(header);
    layout->addWidget(m_growableScrollView);
    layout->addWidget(m_theTitle);
    layout->addWidget(m_scenePopOver);
    layout->addWidget(m_growableScrollViewForArcBeat);
    // The editors grow with their texts; the room below them stays empty.
    layout->addStretch(1);
    return parts.root;
}

void WriteCharaktersPaneController::viewDidLoad()
{
    EditorController *editor = controller();
    m_scenePopOver->inject(packageManager(), editor, view(), [](Scene *) { return true; }, [] { return nullptr; },
                           {}, [] {});
    m_scenePopOver->mainAction = [this](Scene *scene) {
        m_lastScene = scene;
        refreshBottom();
    };

    m_characterDescription = new BoundTextView;
    m_characterDescription->setObjectName(QStringLiteral("characterDescription"));
    m_characterDescription->setGeometry(QRect(QPoint(0, 0), m_growableScrollView->size()));
    m_growableScrollView->set(m_characterDescription, m_growableScrollView->height(), true);
    editThroughController({m_characterDescription, m_characterName});

    m_arcBeatTextView = new SVTextView;
    m_arcBeatTextView->setObjectName(QStringLiteral("arcBeatTextView"));
    m_arcBeatTextView->setGeometry(QRect(QPoint(0, 0), m_growableScrollViewForArcBeat->size()));
    m_growableScrollViewForArcBeat->set(m_arcBeatTextView, m_arcBeatTextView->height(), true);
    m_arcBeatTextView->mainAction = [this] { arcBeatModified(); };

    if (editor && editor->bookBased()) {
        // Books show no arc beat here.
        m_scenePopOver->xhidden = true;
        setHeightConstraintConstant(*m_theTitle, 0);
        m_growableScrollViewForArcBeat->shouldBeHiddenUsingConstraint = true;
        m_growableScrollViewForArcBeat->hide();
    }

    m_characterImage->packageManager = packageManager();
    m_characterImage->mainAction = [this](const QString &fileName) { addImage(fileName); };
    m_characterName->setUppercased();

    if (editor && packageManager()) {
        auto delegate = std::make_unique<WriteCharactersListDelegate>(*editor, *packageManager(), selectionObjects(),
                                                                      *this, window());
        delegate->emptyMessageTitle = loc(LocalizedString::WRITER_CHARACTERS_LIST_TITLE);
        delegate->emptyMessageText = loc(LocalizedString::WRITER_CHARACTERS_LIST_TEXT);
        WriteCharactersListDelegate *made = delegate.get();
        delegate->setAction(loc(LocalizedString::WRITER_CHARACTERS_LIST_CREATE), [this, made](QWidget *) {
            Charakter *charakter = made->create();
            if (SelectionObjects *selection = selectionObjects())
                selection->select(SelectionObjectsCategory::select, SelectionObjectsKind::character,
                                  charakter ? std::optional<SelectedObject>(static_cast<ManagedObject *>(charakter))
                                            : std::nullopt,
                                  true, SelectionMode::set, false);
        });
        m_charaktersDelegate = made;
        m_listView = new ListView<Charakter>(false, false, QSizeF(view()->width(), 200), std::move(delegate));
        m_listView->setObjectName(QStringLiteral("charactersList"));
    }
    preparSplitViewWhenDidLoad(m_splitView, m_listView, splitKeyName());
}

void WriteCharaktersPaneController::viewWillAppear()
{
    prepareSplitViewWhenWillAppear(*m_splitView);
    if (m_listView)
        m_listView->enable();
    EditorController *editor = controller();
    const std::vector<Scene *> scenes = editor ? editor->storyBible().allScenes() : std::vector<Scene *>();
    m_lastScene = scenes.empty() ? nullptr : scenes.front();
    selected();
}

void WriteCharaktersPaneController::viewWillDisappear()
{
    if (m_listView)
        m_listView->disable();
}

Charakter *WriteCharaktersPaneController::selectedCharakter() const
{
    return PlanningPaneParts::firstSelected<Charakter>(selectionObjects(), SelectionObjectsKind::character);
}

void WriteCharaktersPaneController::selected()
{
    if (!isViewLoaded())
        return;
    Charakter *charakter = selectedCharakter();
    m_characterDescription->bind(charakter, QStringLiteral("details"), packageManager(), {}, false);
    m_characterName->setUppercased();
    m_characterName->bind(charakter, QStringLiteral("name"), packageManager(), {}, false);
    QPointer<BoundTextField> field(m_characterName);
    EditorController *editor = controller();
    m_characterName->saveAction = {[this, charakter, field, editor](const QString &string) {
        if (!charakter || !field || !controller() || charakter->removedFromContext())
            return;
        if (string.trimmed().isEmpty()) {
            field->setStringValue(charakter->fullname());
            return;
        }
        editor->storyBible().renameCharakter(*charakter, string);
    }};
    refreshBottom();
}

void WriteCharaktersPaneController::refreshBottom()
{
    if (!isViewLoaded())
        return;
    EditorController *editor = controller();
    Charakter *charakter = selectedCharakter();

    std::optional<QImage> picture;
    if (charakter && !charakter->mediaAsArray().empty() && packageManager())
        picture = EntityPictures::picture(*charakter, *packageManager(), CacheVersion::mediumRoundedGrayBorder);
    showPicture(*m_characterImage, picture.value_or(PlanningPaneParts::placeholder(
                                       PlanningPaneParts::Placeholder::character, packageManager())));

    m_scenePopOver->setWithoutCallback(m_lastScene);
    PlanningPaneParts::fitChooser(*m_scenePopOver);

    QString arcText;
    if (charakter && m_lastScene) {
        ArcBeat *beat = editor ? editor->storyBible().arcBeatFor(charakter, m_lastScene) : nullptr;
        arcText = beat ? beat->content() : QString();
        if (arcText != m_arcBeatTextView->toPlainText()) {
            m_arcBeatTextView->setPlainText(arcText);
            m_arcBeatTextView->document()->clearUndoRedoStacks();
        }
    } else {
        m_arcBeatTextView->setPlainText(QString());
        m_arcBeatTextView->document()->clearUndoRedoStacks();
    }

    InspectorPaneLayout::showDetails(*m_pView, charakter != nullptr);
    if (m_growableScrollViewForArcBeat->shouldBeHiddenUsingConstraint)
        m_growableScrollViewForArcBeat->hide();
    if (editor)
        PlanningPaneParts::setEditable(*view(), PlanningPaneParts::newestRevisionShown(*editor));
}

void WriteCharaktersPaneController::arcBeatModified()
{
    Charakter *charakter = selectedCharakter();
    EditorController *editor = controller();
    if (!charakter || !m_lastScene || !editor)
        return;
    const QString content = m_arcBeatTextView->toPlainText();
    // Leaving the field unchanged is no edit and leaves no undo step.
    const ArcBeat *shown = editor->storyBible().arcBeatFor(charakter, m_lastScene);
    if ((shown ? shown->content() : QString()) == content)
        return;
    editor->structuralEdit(QStringLiteral("Change Arc Beat"), [&] {
        if (ArcBeat *beat = editor->storyBible().nonEmptyArcBeatFor(charakter, m_lastScene))
            beat->setContent(content);
    });
}

void WriteCharaktersPaneController::addImage(const QString &fileName)
{
    Charakter *charakter = selectedCharakter();
    EditorController *editor = controller();
    ObjectContext *context = packageManager() ? packageManager()->objectContext() : objectContext();
    if (!charakter || !editor || !context)
        return;
    editor->structuralEdit(QStringLiteral("Add Picture"), [&] {
        CharakterMedia *media = newCharakterMedia(*context, &editor->revision(), charakter, fileName, QStringLiteral("-"), -1);
        charakter->addToMedia(media);
        charakter->orderMedia();
    });
}

void WriteCharaktersPaneController::go()
{
    Charakter *charakter = selectedCharakter();
    WriterDescription *description = paneDescription();
    JumpingDocument *document = description ? Jumps::documentOf(description->document()) : nullptr;
    if (charakter && document)
        Jumps::toOrganize(*document, *charakter);
}

WriteCharaktersPaneController::RowsState WriteCharaktersPaneController::rowsOf(BaseItem &item)
{
    // At a heading the characters are linked to its scene.
    BaseItem *target = &item;
    if (item.type() == ItemType::intExt)
        if (Scene *scene = item.enclosingScene())
            target = scene;
    std::vector<Charakter *> linked = target->bookCharactersAsArray();
    std::sort(linked.begin(), linked.end());
    return RowsState{item.enclosingScene(), item.type(), ItemSplitting::tocContainer(item) != nullptr, std::move(linked)};
}

void WriteCharaktersPaneController::selectionChanged(BaseItem *item, BaseItem *oldItem)
{
    if (oldItem && oldItem == item)
        return;
    // The rows' order, marks and tips follow the caret's scene, the kind of its paragraph and the
    // characters linked to it: a move that keeps all three leaves them as they are.
    if (m_listView && (!oldItem || !item || rowsOf(*item) != rowsOf(*oldItem)))
        m_listView->reload();
    Scene *scene = item ? ItemSplitting::sceneContainer(*item) : nullptr;
    if (scene == m_lastScene)
        return;
    m_lastScene = scene;
    refreshBottom();
}

void WriteCharaktersPaneController::coreDataChanged(const CoreDataNotificationObject &info)
{
    if (!PlanningPaneParts::changesPlanningDetails(info))
        return;
    if (Charakter *charakter = selectedCharakter(); charakter && packageManager())
        ImageCache::of(*packageManager()).clear(ImageCache::keyOf(*charakter));
    refreshBottom();
}

void WriteCharaktersPaneController::revisionChanged()
{
    EditorController *editor = controller();
    if (!editor)
        return;
    if (m_listView)
        m_listView->setPredicate(Predicate(QStringLiteral("revision == %@"), {&editor->revision()}));
    refreshBottom();
    const std::vector<Charakter *> all = Charakter::find(&editor->revision());
    selectCharakter(all.empty() ? nullptr : all.front());
}

void WriteCharaktersPaneController::selectFirst()
{
    if (!m_listView)
        return;
    m_listView->reload();
    if (!m_listView->filteredData.empty())
        selectCharakter(m_listView->rows().front());
}

void WriteCharaktersPaneController::selectCharakter(Charakter *charakter)
{
    SelectionObjects *selection = selectionObjects();
    if (!selection)
        return;
    selection->select(SelectionObjectsCategory::select, SelectionObjectsKind::character,
                      charakter ? std::optional<SelectedObject>(static_cast<ManagedObject *>(charakter)) : std::nullopt,
                      true, SelectionMode::set, false);
}

void WriteCharaktersPaneController::selectionObjectsDidChange(SelectionObjectsCategory, SelectionObjectsKind,
                                                              const SelectedObjects &, bool)
{
    selected();
}
