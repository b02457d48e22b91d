/*
 * Runs an inspector pane that shows a tree of locations above the details of the selected one. The
 * view is built in two stages: loadView makes the widgets, and viewDidLoad adds the text views,
 * the callbacks and the tree. Selection flows from the shared selection objects through select(),
 * which stores the location and binds the text fields to it, into refreshBottom(), which
 * recomputes everything that is not bound. Data changes and picks in the scene chooser enter at
 * refreshBottom() directly, so they leave the bindings alone. Edits to the arc and new pictures go
 * through the editor's structuralEdit.
 */
#include "WriteLocationsViewController.h"

#include "InspectorPaneLayout.h"
#include "LocationOutline.h"
#include "PlanningPaneParts.h"

#include "Kit/Panes/Jumps.h"
#include "EditorView/EntityPictures.h"
#include "Kit/Binding/BoundTextField.h"
#include "Kit/Binding/BoundTextView.h"
#include "Kit/Binding/NewNameOffer.h"
#include "Kit/Controls/ImageViews.h"
#include "Kit/Controls/SVTextView.h"
#include "Kit/Inspector/GrowableScrollView.h"
#include "Kit/Lists/ScenePopover.h"
#include "Kit/Outline/OutlineView.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"
#include "Kit/ViewUtilities.h"
#include "Panes/Write/WriterDescription.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Model/ArcBeat.h"
#include "Model/ContextFactories.h"
#include "Model/Location.h"
#include "Model/LocationMedia.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Package/PackageManager.h"
#include "Services/Localization.h"
#include "Services/NamedColors.h"

#include "Foundation/FatalError.h"

#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

WriteLocationsViewController::WriteLocationsViewController() = default;

WriteLocationsViewController::~WriteLocationsViewController()
{
    // The tree's view lives in the pane's view; the tree goes first, taking its view with it.
    m_outline.reset();
}

// Builds only the widget skeleton. Both growable scroll views are still without a text view on
// return; viewDidLoad puts one in each, so code that touches those text views must not run before
// it.
QWidget *WriteLocationsViewController::loadView()
{
    InspectorPaneLayout::SplitParts parts = InspectorPaneLayout::makeSplit();
    m_splitView = parts.splitView;
    m_scrollView = parts.details;
    auto *outer = new QVBoxLayout(m_scrollView);
    outer->setContentsMargins(0, 0, 0, 0);
    m_innerView = new QWidget(m_scrollView);
    m_innerView->setObjectName(QStringLiteral("innerView"));
    outer->addWidget(m_innerView);
    // The stretch takes up the spare height, so the details stay at the top when the split part is
    // taller than they are.
    outer->addStretch(1);

    const InspectorPaneLayout::PictureDetails details =
        InspectorPaneLayout::makePictureDetails(*m_innerView, QStringLiteral("location"));
    m_locationImage = details.picture;
    m_locationName = details.name;
    m_growableScrollViewForDescription = details.description;
    m_locationArcTitle = new QLabel(loc(LocalizedString::ANALYZE_LOCATION_ARCS), m_innerView);
    m_locationArcTitle->setObjectName(QStringLiteral("locationArcTitle"));
    m_scenePopover = new ScenePopover(m_innerView);
    m_scenePopover->setObjectName(QStringLiteral("scenePopover"));
    m_growableScrollView = new GrowableScrollView(m_innerView);

    QVBoxLayout *layout = details.layout;
    layout->addWidget(m_locationArcTitle);
    layout->addWidget(m_scenePopover);
    layout->addWidget(m_growableScrollView);
    layout->addStretch(1);
    return parts.root;
}

void WriteLocationsViewController::viewDidLoad()
{
    // The editor can be null here, which is why the later uses in this method test it before
    // calling through it.
    EditorController *editor = controller();
    m_locationImage->packageManager = packageManager();
    m_locationImage->mainAction = [this](const QString &fileName) { addImage(fileName); };

    m_locationDescription = new BoundTextView;
    m_locationDescription->setObjectName(QStringLiteral("locationDescription"));
    m_locationDescription->setGeometry(QRect(QPoint(0, 0), m_growableScrollViewForDescription->size()));
    m_growableScrollViewForDescription->set(m_locationDescription, m_growableScrollViewForDescription->height(), true);
    editThroughController({m_locationDescription, m_locationName});

    // The filter looks up the selected location each time it is called, so the chooser needs no
    // new filter when the selection changes. Without a selected location it accepts no scene.
    m_scenePopover->inject(
        packageManager(), editor, view(),
        [this](Scene *scene) {
            Location *location = firstSelectedLocation();
            return location && scene && location->scenes().contains(scene);
        },
        [] { return nullptr; }, {}, [] {});
    m_scenePopover->mainAction = [this](Scene *) { refreshBottom(); };

    m_locationaArcTextView = new SVTextView;
    m_locationaArcTextView->setObjectName(QStringLiteral("locationaArcTextView"));
    m_locationaArcTextView->setGeometry(QRect(QPoint(0, 0), m_growableScrollView->size()));
    m_growableScrollView->set(m_locationaArcTextView, m_growableScrollView->height(), true);
    // The scene is looked up when the callback runs, not when it is installed, so the text goes to
    // the scene the chooser holds at that moment. A scene that has left its context is not written
    // to.
    m_locationaArcTextView->mainAction = [this] {
        Scene *scene = m_scenePopover->selectedScene;
        EditorController *editor = controller();
        const QString arc = m_locationaArcTextView->plainText();
        // Leaving the field unchanged is no edit and leaves no undo step.
        if (scene && !scene->removedFromContext() && editor && scene->locationArc() != arc)
            editor->structuralEdit(QStringLiteral("Change Location Arc"), [&] { scene->setLocationArc(arc); });
    };

    if (editor && editor->pageQueries().bookBased()) {
        m_growableScrollView->hide();
        m_growableScrollView->shouldBeHiddenUsingConstraint = true;
    }

    // The pane cannot work without a tree, so a missing one is fatal. The tree's settings are all
    // filled in before setup() is called; a new setting that setup() should see belongs above that
    // call.
    m_outline = LocationOutline::make();
    if (!m_outline)
        fatalError(QStringLiteral("The application provides no location tree"));
    m_outline->accentIsStrong = false;
    m_outline->selectionObjects = selectionObjects();
    m_outline->controller = editor;
    m_outline->packageManager = packageManager();
    m_outline->paneDescription = paneDescription();
    m_outline->withShowLink = true;
    m_outline->allowsInsert = true;
    m_outline->height = 28;
    m_outline->writer = editorValve();
    m_outline->setup();
    view()->updateGeometry();

    preparSplitViewWhenDidLoad(m_splitView, m_outline->view(), splitKeyName());

    // The callback is stored in the tree and holds the field through a QPointer, which becomes
    // null once the widget is destroyed, so a late call finds null instead of a dangling pointer.
    QPointer<BoundTextField> name(m_locationName);
    // The tree has selected the new location, so the name field shows it already.
    m_outline->afterCreate = [name](Location *) {
        if (name)
            offerNewName(*name);
    };

    // A location that is already selected is kept. Otherwise the first top-level location is
    // selected, so the details have something to show; with an empty revision nothing is selected.
    if (editor && !firstSelectedLocation()) {
        const std::vector<Location *> roots = Location::rootChildren(editor->revision());
        if (!roots.empty() && selectionObjects())
            selectionObjects()->select(SelectionObjectsCategory::select, SelectionObjectsKind::location,
                                       std::optional<SelectedObject>(static_cast<ManagedObject *>(roots.front())),
                                       true, SelectionMode::set, false);
    }
    toggleEmptyState();
}

// Called at the end of loading and again on every refresh, since locations can come and go while
// the pane is open. It does nothing until both the editor and the tree exist.
void WriteLocationsViewController::toggleEmptyState()
{
    EditorController *editor = controller();
    OutlineView *tree = m_outline ? m_outline->outline() : nullptr;
    if (!editor || !tree)
        return;
    PlaceholderRequest request;
    request.title = loc(LocalizedString::WRITE_LOCATIONS_EMPTY_TITLE);
    request.explanation = loc(LocalizedString::WRITE_LOCATIONS_EMPTY_DESCRIPTION);
    request.cover = tree;
    request.hideIf = Location::rootChildren(editor->revision()).empty();
    request.width = 200;
    request.actionLabel = loc(LocalizedString::WRITE_CREATE_LOCATION);
    // The action captures the plain tree pointer rather than the pane. The pane owns the tree
    // through m_outline, so the pointer is valid only as long as that tree is not replaced or
    // reset.
    LocationOutline *outline = m_outline.get();
    request.action = [outline](QWidget *) { outline->createLocation(); };
    request.bgColor = namedColorToolbar().current();
    EmptyState::toggle(request);
}

void WriteLocationsViewController::viewWillAppear()
{
    prepareSplitViewWhenWillAppear(*m_splitView);
    EditorController *editor = controller();
    if (editor && editor->pageQueries().bookBased())
        m_innerView->setFixedHeight(bookDetailsHeight);
    // Selection notices that arrive before the view is loaded are dropped by select(), so the
    // current selection is read here when the pane comes up.
    select();
}

Location *WriteLocationsViewController::firstSelectedLocation() const
{
    return PlanningPaneParts::firstSelected<Location>(selectionObjects(), SelectionObjectsKind::location);
}

void WriteLocationsViewController::select()
{
    // Notices can reach the pane before its view exists, when the field pointers used below are
    // still null.
    if (!isViewLoaded())
        return;
    m_selectedLocation = firstSelectedLocation();
    Location *location = m_selectedLocation;
    // A null location is bound as well, so the fields do not stay tied to the previously selected
    // one.
    m_locationDescription->bind(location, QStringLiteral("details"), packageManager(), {}, false);
    // A new name is carried into the headings of the location's scenes.
    m_locationName->bind(location, QStringLiteral("name"), packageManager(),
                         [location] {
                             // The callback keeps the location that was bound, not whichever is
                             // selected later, so a rename updates the scenes of the location it
                             // was made on. The check skips a location deleted in the meantime.
                             if (location && !location->removedFromContext())
                                 location->updateScenes();
                         },
                         false);
    m_locationName->setUppercased();
    refreshBottom();
}

// Recomputes the unbound parts from the current state and keeps no record of what changed, so it
// can be called after any change. The order matters: the scene choice is corrected before the
// arc's visibility is derived from it, and the rules for books come last.
void WriteLocationsViewController::refreshBottom()
{
    if (!isViewLoaded())
        return;
    EditorController *editor = controller();
    // A deleted location can remain in m_selectedLocation until the next select(). It is treated
    // here as no selection, which leads to the placeholder picture and hidden details.
    Location *location = m_selectedLocation && !m_selectedLocation->removedFromContext() ? m_selectedLocation : nullptr;
    toggleEmptyState();

    std::optional<QImage> picture;
    if (location && packageManager())
        picture = EntityPictures::picture(*location, *packageManager(), CacheVersion::mediumRoundedGrayBorder);
    // The argument of value_or is evaluated even when a picture was found, so the placeholder is
    // fetched on each refresh.
    const QImage shown = picture.value_or(
        PlanningPaneParts::placeholder(PlanningPaneParts::Placeholder::location, packageManager()));
    // The picture is fitted into a square without distortion: one twice as wide as it is high
    // fills the width and takes up half the height.
    m_locationImage->setPixmap(
        QPixmap::fromImage(shown.scaled(InspectorPaneLayout::pictureSide, InspectorPaneLayout::pictureSide,
                                        Qt::KeepAspectRatio, Qt::SmoothTransformation)));

    InspectorPaneLayout::showDetails(*m_innerView, location != nullptr);

    PlanningPaneParts::fitChooser(*m_scenePopover);

    Scene *scene = m_scenePopover->selectedScene;
    m_locationaArcTextView->setPlainText(scene ? scene->locationArc() : QString());

    // The whole pane can be edited only while the newest revision is shown. Without an editor the
    // current state is left as it is.
    if (editor)
        PlanningPaneParts::setEditable(*view(), PlanningPaneParts::newestRevisionShown(*editor));

    // The chosen scene may come from the location selected before. If scene 3 was picked under one
    // location and the next location does not occur in scene 3, the choice is cleared; it is also
    // cleared when no location is left.
    if (scene && location) {
        const std::vector<Scene *> scenes = location->allScenes();
        if (std::find(scenes.begin(), scenes.end(), scene) == scenes.end())
            m_scenePopover->sceneSelected(nullptr);
    } else {
        m_scenePopover->sceneSelected(nullptr);
    }

    // The chooser is asked again instead of using the local scene variable, because the lines
    // above may just have cleared the choice.
    const bool arcShown = m_scenePopover->selectedScene != nullptr && location != nullptr;
    m_growableScrollView->shouldBeHiddenUsingConstraint = !arcShown;
    m_growableScrollView->setVisible(arcShown);
    m_growableScrollView->relayout();

    // This must follow the visibility step above, which can make the arc's scroll view visible
    // again; in books the title, the chooser and the arc stay hidden whatever is selected.
    if (editor && editor->pageQueries().bookBased()) {
        m_locationArcTitle->hide();
        setHeightConstraintConstant(*m_locationArcTitle, 0);
        m_scenePopover->hide();
        m_scenePopover->xhidden = true;
        m_growableScrollView->hide();
    }
}

void WriteLocationsViewController::addImage(const QString &fileName)
{
    Location *location = m_selectedLocation;
    EditorController *editor = controller();
    // The package manager's context is preferred, and the pane's own context is used only when
    // there is no package manager.
    ObjectContext *context = packageManager() ? packageManager()->objectContext() : objectContext();
    if (!location || location->removedFromContext() || !editor || !context)
        return;
    // Creating, attaching and ordering the picture form one structural edit. The picture is
    // attached before orderMedia() runs, so that the ordering includes it.
    editor->structuralEdit(QStringLiteral("Add Picture"), [&] {
        LocationMedia *media = newLocationMedia(*context, &editor->revision(), location, fileName, QStringLiteral("-"), -1);
        location->addToMedia(media);
        location->orderMedia();
    });
}

// Does nothing without a selected location or when the pane's document is not one that Jumps can
// work with.
void WriteLocationsViewController::go()
{
    WriterDescription *description = paneDescription();
    JumpingDocument *document = description ? Jumps::documentOf(description->document()) : nullptr;
    if (m_selectedLocation && document)
        Jumps::toLocation(*document, *m_selectedLocation);
}

void WriteLocationsViewController::selectionChanged(BaseItem *item, BaseItem *oldItem)
{
    // A repeated notice for the same item is skipped, while two null items still lead to a reload.
    // The tree may not exist yet.
    if ((oldItem && oldItem == item) || !m_outline || !m_outline->outline())
        return;
    // The tree is switched off while it reloads and takes its selection back from the selection
    // objects. An early return added between these lines would leave it switched off.
    m_outline->enabled = false;
    m_outline->outline()->reloadData();
    m_outline->selectedObjectsToState();
    m_outline->enabled = true;
}

void WriteLocationsViewController::coreDataChanged(const CoreDataNotificationObject &info)
{
    // Only changes to these three types cause a refresh. The location is not bound again here, so
    // the name and description fields keep their bindings.
    if (info.containsAny<Location, ArcBeat, LocationMedia>())
        refreshBottom();
}

void WriteLocationsViewController::selectionObjectsDidChange(SelectionObjectsCategory, SelectionObjectsKind,
                                                             const SelectedObjects &, bool)
{
    // The arguments are ignored, because select() reads the current location from the selection
    // objects itself.
    select();
}
