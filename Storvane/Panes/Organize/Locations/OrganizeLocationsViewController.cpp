#include "OrganizeLocationsViewController.h"

#include "LocationsSections.h"
#include "UppercaseFormatter.h"

#include "Components/Locations/LocationOutline.h"
#include "Components/Locations/LocationPictures.h"

#include "Kit/Alerts/Alerts.h"
#include "Kit/Binding/BoundTextField.h"
#include "Kit/Binding/NewNameOffer.h"
#include "Kit/Lists/BoundCheckbox.h"
#include "Kit/Lists/BoundPopUpButton.h"
#include "Kit/CardStrip/CharactersCardView.h"
#include "Kit/Controls/ImageViews.h"
#include "Kit/Lists/ImageCache.h"
#include "Kit/StackedRows/StackedRowsViewController.h"
#include "Kit/Outline/OutlineView.h"
#include "Kit/Panes/PaneDescription.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorRevisions.h"
#include "Model/Card.h"
#include "Model/ContextFactories.h"
#include "Model/IntExt.h"
#include "Model/Location.h"
#include "Model/LocationMedia.h"
#include "Model/Media.h"
#include "Model/Root.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Services/Localization.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The picture view shows the square media picture whole.
constexpr int locationsPagePictureSide = 140;
constexpr int locationsPageTitleHeight = 56;

} // namespace

OrganizeLocationsViewController::OrganizeLocationsViewController(const OrganizePageContext &context, QWidget *parent)
    : StoryBiblePage(context, parent)
{
    setObjectName(QStringLiteral("Locations"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(split);

    // The pane's selection objects drop every selection until someone activates them; the page selects
    // the location it shows through them from the start.
    if (!selectionObjects().active())
        selectionObjects().activate();
    m_tree = LocationOutline::make();
    if (m_tree) {
        m_tree->controller = &controller();
        m_tree->selectionObjects = &selectionObjects();
        m_tree->packageManager = &pagePackageManager();
        m_tree->paneDescription = &paneDescription();
        m_tree->allowsInsert = false;
        // The page's splitter and the form's edge frame the tree already.
        m_tree->withLineOnTop = false;
        m_tree->withLineOnBottom = false;
        m_tree->afterCreate = [this](Location *) {
            refresh();
            if (m_name)
                offerNewName(*m_name);
        };
        m_tree->setup();
        if (QWidget *view = m_tree->view()) {
            view->setMinimumWidth(220);
            split->addWidget(view);
        }
    }

    m_right = new QStackedWidget(split);
    split->addWidget(m_right);
    split->setStretchFactor(1, 1);
    split->setSizes({250, 750});

    m_noLocations = new QWidget(m_right);
    m_noLocations->setObjectName(QStringLiteral("NoLocations"));
    auto *empty = new QVBoxLayout(m_noLocations);
    empty->addStretch(1);
    auto *emptyPicture = new QLabel(m_noLocations);
    emptyPicture->setObjectName(QStringLiteral("noLocationsPicture"));
    emptyPicture->setPixmap(QPixmap::fromImage(LocationPictures::named(QStringLiteral("NoLocations"))));
    emptyPicture->setAlignment(Qt::AlignCenter);
    empty->addWidget(emptyPicture);
    auto *emptyTitle = new QLabel(tr("No Locations"), m_noLocations);
    QFont emptyFont = emptyTitle->font();
    emptyFont.setPointSizeF(emptyFont.pointSizeF() * 1.6);
    emptyFont.setBold(true);
    emptyTitle->setFont(emptyFont);
    emptyTitle->setAlignment(Qt::AlignCenter);
    empty->addWidget(emptyTitle);
    auto *emptyText = new QLabel(tr("Locations appear as you write scene headings, or create one here."),
                                 m_noLocations);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    empty->addWidget(emptyText);
    auto *emptyCreate = new QPushButton(tr("New Location"), m_noLocations);
    emptyCreate->setObjectName(QStringLiteral("createFirstLocation"));
    empty->addWidget(emptyCreate, 0, Qt::AlignHCenter);
    empty->addStretch(1);
    connect(emptyCreate, &QPushButton::clicked, this, [this] {
        if (m_tree)
            m_tree->createLocation();
    });
    m_right->addWidget(m_noLocations);
    // Shown while the document has locations but none is selected (a click below the tree's rows).
    m_nothingSelected = new QWidget(m_right);
    m_right->addWidget(m_nothingSelected);

    m_form = new QWidget(m_right);
    m_form->setObjectName(QStringLiteral("locationForm"));
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(24, 18, 24, 18);
    const FormTop top = addFormTop(*m_form, *form,
                                   {QStringLiteral("locationBigTitle"), locationsPageTitleHeight,
                                    QStringLiteral("locationPicture"), locationsPagePictureSide});
    m_bigTitle = top.title;
    m_picture = top.picture;
    // Dragging the picture shifts it in its frame; the offset belongs to the location's first picture.
    m_picture->changedAction = [this](qreal x, qreal y) { keepPictureOffset(mediaOf(location()), x, y); };
    auto *fields = new QFormLayout();
    m_name = new BoundTextField(m_form);
    m_name->setObjectName(QStringLiteral("locationName"));
    // Headings name their places in capitals: the field upper-cases what is typed and shows a stored name
    // upper-cased.
    m_name->setUppercased();
    m_name->validInput = [this](const QString &typed) { return acceptName(typed); };
    m_name->decorateString = [this] {
        const QString shown = UppercaseFormatter::string(m_name->stringValue());
        if (shown != m_name->stringValue())
            m_name->setStringValue(shown);
    };
    // The rename and the headings that follow it are one undo step.
    m_name->runEdit = [this](const QString &, const std::function<void()> &change) {
        controller().structuralEdit(QStringLiteral("Rename Location"), [this, &change] {
            change();
            if (Location *shown = location())
                shown->updateScenes();
        });
    };
    fields->addRow(tr("Name:"), m_name);
    m_kind = new BoundPopUpButton(m_form);
    m_kind->setObjectName(QStringLiteral("locationKind"));
    // Its index is the stored kind.
    for (const auto &[word, picture] : {std::pair{LocalizedString::ANALYZE_LOCATIONS_LOCATION, "IconSmallLocationNoBorder"},
                                        std::pair{LocalizedString::ANALYZE_LOCATIONS_SUBLOCATION,
                                                  "IconSmallLocationSublocationNoBorder"},
                                        std::pair{LocalizedString::ANALYZE_LOCATIONS_STATE,
                                                  "IconSmallLocationStatusNoBorder"}})
        m_kind->addItem(QIcon(QPixmap::fromImage(LocationPictures::named(QLatin1String(picture)))), loc(word));
    fields->addRow(tr("Kind:"), m_kind);
    m_shooting = new BoundCheckbox(m_form);
    m_shooting->setObjectName(QStringLiteral("locationShooting"));
    m_shooting->setText(tr("Shooting location"));
    fields->addRow(QString(), m_shooting);
    m_details = new BoundTextField(m_form);
    m_details->setObjectName(QStringLiteral("locationDetails"));
    m_details->setAutogrows();
    m_details->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    fields->addRow(tr("Details:"), m_details);
    // Each edit of the form is an undo step of its own.
    const auto structural = [this](const QString &name, const std::function<void()> &change) {
        controller().structuralEdit(name, change);
    };
    m_kind->runEdit = structural;
    m_shooting->runEdit = structural;
    m_details->runEdit = structural;
    top.row->addLayout(fields, 1);
    m_scenes = new StackedRowsViewController(m_form);
    m_scenes->setObjectName(QStringLiteral("locationScenes"));
    m_scenes->name = loc(LocalizedString::ANALYZE_LOCATIONS_ARCS);
    m_scenes->delegate = std::make_unique<LocationsStackDelegate>(&controller(), &pagePackageManager());
    form->addWidget(m_scenes);

    blocked = new QLabel(tr("You are looking at an older revision: switch to the current one to edit."), m_form);
    blocked->setObjectName(QStringLiteral("locationBlocked"));
    blocked->setWordWrap(true);
    blocked->hide();
    form->insertWidget(1, blocked);

    // Media, the places of the book bound to the location, the idea cards.
    addMediaSection(m_form, form, QStringLiteral("locationAddMedia"));
    addNavigatorSection(m_form, form);
    addCardsSection(m_form, form);
    form->addStretch(1);
    auto *scroll = new QScrollArea(m_right);
    m_formScroll = scroll;
    scroll->setObjectName(QStringLiteral("locationFormScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_form);
    m_right->addWidget(scroll);

    refresh();
}

OrganizeLocationsViewController::~OrganizeLocationsViewController()
{
    // The tree's view is a child of the splitter; the tree must forget it before Qt deletes it.
    if (m_tree && m_tree->view())
        m_tree->view()->setParent(nullptr);
    m_tree.reset();
    // The rows hold bindings to the scenes; they go before the page's context can.
    if (m_scenes)
        m_scenes->removeAll();
}

Location *OrganizeLocationsViewController::location() const
{
    const SelectedObjects &selected = selectionObjects().selected(SelectionObjectsKind::location);
    if (selected.empty())
        return nullptr;
    const auto *object = std::get_if<ManagedObject *>(&selected.front());
    auto *shown = object ? dynamic_cast<Location *>(*object) : nullptr;
    return shown && !shown->removedFromContext() ? shown : nullptr;
}

void OrganizeLocationsViewController::refresh()
{
    Location *shown = location();
    // A shown location answers whether the revision has any: the fetch of the top-level ones reads every
    // location of the revision, which a selection from another pane should not wait for.
    const bool none = !shown && Location::rootChildren(controller().revision()).empty();
    if (!shown) {
        m_right->setCurrentWidget(none ? m_noLocations.data() : m_nothingSelected.data());
        bindForm(nullptr);
        if (m_scenes && static_cast<LocationsStackDelegate &>(*m_scenes->delegate).location) {
            static_cast<LocationsStackDelegate &>(*m_scenes->delegate).location = nullptr;
            m_shownScenes.clear();
            m_shownHeadings.clear();
            m_scenes->reload();
        }
        return;
    }
    m_right->setCurrentWidget(m_formScroll);
    bindForm(shown);
    // Only screenplays are shot.
    m_shooting->setVisible(!controller().pageQueries().bookBased());
    updatePicture();
    auto &scenes = static_cast<LocationsStackDelegate &>(*m_scenes->delegate);
    // Rebuilt only for another location, another set of scenes or other headings (a rename rewrites
    // them): the rows' fields keep the caret while the user writes an arc.
    const std::vector<Scene *> shownScenes = shown->orderedScenesAndSubscenesAsArray();
    QList<std::optional<QString>> headings;
    for (Scene *scene : shownScenes)
        headings.append(scene->heading());
    if (scenes.location != shown || m_shownScenes != shownScenes || m_shownHeadings != headings) {
        scenes.location = shown;
        m_shownScenes = shownScenes;
        m_shownHeadings = headings;
        m_scenes->reload();
    }
    // Rebuilt only for other media: another location's, or the shown one's after a picture came or went
    // (the model change that brings them refreshes the page).
    const std::vector<Media *> media = mediaArray();
    if (media != m_shownMedia) {
        m_shownMedia = media;
        mediaVC->reloadData();
    }
    navigator->reloadData(shown);
    refreshCards();
    // Walking every widget of the page is needed when the revision's state changes, or on an older
    // revision, where new rows come enabled; on the last one only the navigator's button is put back.
    const bool last = controller().revisions().isLastRevision();
    if (!m_revisionStateApplied || *m_revisionStateApplied != last || !last) {
        applyRevisionState();
        m_revisionStateApplied = last;
    } else if (navigatorGo) {
        navigatorGo->setEnabled(false);
    }
    // Showing the form is no attempt to edit: the edit gate would answer an older revision with the
    // notice that it is locked.
    const bool editable = last;
    m_name->setEnabled(editable);
    m_kind->setEnabled(editable);
    m_shooting->setEnabled(editable);
    m_details->setReadOnly(!editable);
}

void OrganizeLocationsViewController::bindForm(Location *shown)
{
    // Binding the same location again changes nothing, so the caret stays in a field being edited.
    PackageManager *package = &pagePackageManager();
    m_name->bind(shown, QStringLiteral("name"), package, {}, false);
    m_bigTitle->bind(shown, QStringLiteral("name"), package, {}, true);
    m_kind->bind(shown, QStringLiteral("kind"), package, {}, false);
    m_details->bind(shown, QStringLiteral("details"), package, {}, false);
    m_shooting->bind(shown, QStringLiteral("shootingLocation"), package, {}, false);
}

void OrganizeLocationsViewController::updatePicture()
{
    Location *shown = location();
    if (!shown)
        return;
    const std::vector<Media *> media = mediaOf(shown);
    placePicture(*m_picture, media);
    // Without a picture of its own the location shows its kind's sign, drawn once for all; the same
    // sign is not drawn on the screen again.
    const QImage stored = media.empty() ? QImage() : picture(pagePackageManager(), media, shown->nameOfImageBig());
    const QImage next = stored.isNull() ? LocationPictures::named(shown->nameOfImageBig()) : stored;
    if (next.cacheKey() != m_picture->image().cacheKey())
        m_picture->set(next);
}

void OrganizeLocationsViewController::commitName()
{
    m_name->controlToObjectState();
}

bool OrganizeLocationsViewController::acceptName(const QString &typed)
{
    Location *shown = location();
    if (!shown)
        return true;
    const QString wanted = typed.trimmed();
    if (!wanted.isEmpty() && !shown->hasSibling(wanted))
        return true;
    // A refused name gives way to the stored one; none is written.
    m_name->setStringValue(UppercaseFormatter::string(shown->name()));
    if (!wanted.isEmpty()) {
        // Named in full, as the scene headings name it, since the same name may stand at other levels.
        const QString taken = UppercaseFormatter::string(wanted);
        const QString named = shown->parent() ? shown->parent()->fullName() + QStringLiteral(" - ") + taken : taken;
        QMessageBox *box = Alerts::show(window(), loc(LocalizedString::ANALYZE_LOCATIONS_ALREADY_EXISTS), named,
                                        loc(LocalizedString::WRITE_CHARACTER_LIST_ALERT_DELETE_CHARACTER_BUTTON),
                                        loc(LocalizedString::ANALYZE_LOCATIONS_CONFLICT), [] {}, [] {});
        // A refusal to heed, not a question, though it has two buttons.
        if (box)
            box->setIcon(QMessageBox::Warning);
    }
    return false;
}

void OrganizeLocationsViewController::selectionObjectsDidChange(SelectionObjectsCategory, SelectionObjectsKind kind,
                                                                const SelectedObjects &, bool)
{
    if (kind == SelectionObjectsKind::location) {
        if (m_name)
            m_name->clearFocus();
        refresh();
    }
}

void OrganizeLocationsViewController::coreDataNotification(const CoreDataNotificationObject &info)
{
    // A picture file may have changed under its old name: every cached picture is drawn again.
    if (mediaVC)
        mediaVC->handle(info);
    if (info.contains<LocationMedia>())
        ImageCache::of(pagePackageManager()).clearAll();
    // The tree shows pictures and deleted rows of its own.
    const bool locationDeleted = std::any_of(info.deleted().begin(), info.deleted().end(), [](ManagedObject *object) {
        return dynamic_cast<Location *>(object) != nullptr;
    });
    if (m_tree && (info.contains<LocationMedia>() || locationDeleted))
        m_tree->reload();
    if (info.containsAny<Location, LocationMedia, Scene, IntExt>())
        refresh();
}

void OrganizeLocationsViewController::revisionChanged()
{
    StoryBiblePage::revisionChanged();
    // Each revision has locations of its own: the one shown gives way to its namesake in the revision now
    // shown, else to that revision's first location.
    Location *shown = location();
    Revision &revision = controller().revision();
    if (shown && shown->revision() != &revision) {
        const QString wanted = shown->fullName();
        Location *namesake = nullptr;
        for (Location *candidate : Location::find(revision))
            if (!namesake && candidate->fullName() == wanted)
                namesake = candidate;
        const std::vector<Location *> roots = Location::rootChildren(revision);
        Location *next = namesake ? namesake : roots.empty() ? nullptr : roots.front();
        selectionObjects().select(SelectionObjectsCategory::select, SelectionObjectsKind::location,
                                  next ? std::optional<SelectedObject>(static_cast<ManagedObject *>(next))
                                       : std::nullopt,
                                  true);
    }
    refresh();
}

QList<Card *> OrganizeLocationsViewController::cards() const
{
    return cardsOf(location());
}

std::vector<Media *> OrganizeLocationsViewController::mediaArray()
{
    return mediaOf(location());
}

Media *OrganizeLocationsViewController::newMedia(const QString &path, qint64 order)
{
    Location *shown = location();
    if (!shown)
        return nullptr;
    return newLocationMedia(*shown->context(), shown->revision(), shown, path, QString(), order);
}
