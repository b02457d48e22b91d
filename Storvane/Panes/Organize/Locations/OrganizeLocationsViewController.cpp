#include "OrganizeLocationsViewController.h"

#include "LocationsSections.h"

#include "Components/Locations/LocationOutline.h"
#include "Components/Locations/LocationPictures.h"

#include "Kit/Alerts/Alerts.h"
#include "Kit/CardStrip/CharactersCardView.h"
#include "Kit/Controls/ImageViews.h"
#include "Kit/Lists/ImageCache.h"
#include "Kit/StackedRows/StackedRowsViewController.h"
#include "Kit/Outline/OutlineView.h"
#include "Kit/Panes/PaneDescription.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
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

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The picture view shows the square media picture whole.
constexpr int locationsPagePictureSide = 140;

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
        m_tree->afterCreate = [this](Location *) {
            refresh();
            if (m_name) {
                m_name->setFocus();
                m_name->selectAll();
            }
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
    m_bigTitle = new QLabel(m_form);
    m_bigTitle->setObjectName(QStringLiteral("locationBigTitle"));
    QFont titleFont = m_bigTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 2);
    titleFont.setBold(true);
    m_bigTitle->setFont(titleFont);
    form->addWidget(m_bigTitle);
    auto *top = new QHBoxLayout;
    top->setSpacing(24);
    m_picture = new MovableImageView(m_form);
    m_picture->setObjectName(QStringLiteral("locationPicture"));
    m_picture->setFixedSize(locationsPagePictureSide, locationsPagePictureSide);
    // Dragging the picture shifts it in its frame; the offset belongs to the location's first picture.
    m_picture->changedAction = [this](qreal x, qreal y) {
        Location *shown = location();
        const std::vector<LocationMedia *> media = shown ? shown->mediaAsArray() : std::vector<LocationMedia *>();
        if (media.empty())
            return;
        media.front()->setX(static_cast<float>(x));
        media.front()->setY(static_cast<float>(y));
    };
    top->addWidget(m_picture, 0, Qt::AlignTop);
    auto *fields = new QFormLayout();
    m_name = new QLineEdit(m_form);
    m_name->setObjectName(QStringLiteral("locationName"));
    // Headings name their places in capitals; the field shows what will be stored.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int caret = m_name->cursorPosition();
        m_name->setText(text.toUpper());
        m_name->setCursorPosition(caret);
    });
    connect(m_name, &QLineEdit::editingFinished, this, [this] { commitName(); });
    fields->addRow(tr("Name:"), m_name);
    m_kind = new QComboBox(m_form);
    m_kind->setObjectName(QStringLiteral("locationKind"));
    // Its index is the stored kind.
    for (const auto &[word, picture] : {std::pair{LocalizedString::ANALYZE_LOCATIONS_LOCATION, "IconSmallLocationNoBorder"},
                                        std::pair{LocalizedString::ANALYZE_LOCATIONS_SUBLOCATION,
                                                  "IconSmallLocationSublocationNoBorder"},
                                        std::pair{LocalizedString::ANALYZE_LOCATIONS_STATE,
                                                  "IconSmallLocationStatusNoBorder"}})
        m_kind->addItem(QIcon(QPixmap::fromImage(LocationPictures::named(QLatin1String(picture)))), loc(word));
    connect(m_kind, &QComboBox::activated, this, [this](int index) {
        Location *shown = location();
        if (m_filling || !shown || !controller().editable())
            return;
        controller().structuralEdit([shown, index] { shown->setKind(index); });
    });
    fields->addRow(tr("Kind:"), m_kind);
    m_shooting = new QCheckBox(tr("Shooting location"), m_form);
    m_shooting->setObjectName(QStringLiteral("locationShooting"));
    connect(m_shooting, &QCheckBox::toggled, this, [this](bool on) {
        Location *shown = location();
        if (m_filling || !shown || !controller().editable())
            return;
        controller().structuralEdit([shown, on] { shown->setShootingLocation(on); });
    });
    fields->addRow(QString(), m_shooting);
    m_details = new QTextEdit(m_form);
    m_details->setObjectName(QStringLiteral("locationDetails"));
    m_details->setAcceptRichText(false);
    m_details->setMaximumHeight(140);
    connect(m_details, &QTextEdit::textChanged, this, [this] {
        Location *shown = location();
        if (m_filling || !shown || !controller().editable() || shown->details() == m_details->toPlainText())
            return;
        const QString text = m_details->toPlainText();
        controller().structuralEdit([shown, text] { shown->setDetails(text); });
    });
    fields->addRow(tr("Details:"), m_details);
    top->addLayout(fields, 1);
    form->addLayout(top);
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
    const bool none = Location::rootChildren(controller().revision()).empty();
    Location *shown = location();
    if (none || !shown) {
        m_right->setCurrentWidget(none ? m_noLocations.data() : m_nothingSelected.data());
        if (m_scenes && static_cast<LocationsStackDelegate &>(*m_scenes->delegate).location) {
            static_cast<LocationsStackDelegate &>(*m_scenes->delegate).location = nullptr;
            m_shownScenes.clear();
            m_scenes->reload();
        }
        return;
    }
    m_right->setCurrentWidget(m_formScroll);
    m_filling = true;
    m_bigTitle->setText(shown->shortName());
    if (!m_name->hasFocus())
        m_name->setText(shown->name());
    m_kind->setCurrentIndex(int(std::clamp<qint64>(shown->kind(), 0, 2)));
    m_shooting->setChecked(shown->shootingLocation());
    // Only screenplays are shot.
    m_shooting->setVisible(!controller().bookBased());
    if (m_details->toPlainText() != shown->details())
        m_details->setPlainText(shown->details());
    updatePicture();
    auto &scenes = static_cast<LocationsStackDelegate &>(*m_scenes->delegate);
    // Rebuilt only for another location or another set of scenes: the rows' fields keep the caret while
    // the user writes an arc.
    const std::vector<Scene *> shownScenes = shown->orderedScenesAndSubscenesAsArray();
    if (scenes.location != shown || m_shownScenes != shownScenes) {
        scenes.location = shown;
        m_shownScenes = shownScenes;
        m_scenes->reload();
    }
    mediaVC->reloadData();
    navigator->reloadData(shown);
    refreshCards();
    applyRevisionState();
    const bool editable = controller().editable();
    m_name->setEnabled(editable);
    m_kind->setEnabled(editable);
    m_shooting->setEnabled(editable);
    m_details->setReadOnly(!editable);
    m_filling = false;
}

void OrganizeLocationsViewController::updatePicture()
{
    Location *shown = location();
    if (!shown)
        return;
    std::vector<Media *> media;
    for (LocationMedia *each : shown->mediaAsArray())
        media.push_back(each);
    if (!media.empty() && !media.front()->path().isEmpty()) {
        m_picture->x = media.front()->x();
        m_picture->y = media.front()->y();
        m_picture->deltaX = 0;
        m_picture->deltaY = 0;
    }
    const QImage stored = picture(pagePackageManager(), media, shown->nameOfImageBig());
    m_picture->set(stored.isNull() ? LocationPictures::named(shown->nameOfImageBig()) : stored);
}

void OrganizeLocationsViewController::commitName()
{
    Location *shown = location();
    if (!shown || m_filling)
        return;
    const QString wanted = m_name->text().trimmed().toUpper();
    if (wanted == shown->name())
        return;
    if (!controller().editable() || wanted.isEmpty() || shown->hasSibling(wanted)) {
        const QString stored = shown->name();
        m_name->setText(stored);
        if (shown->hasSibling(wanted) && !wanted.isEmpty())
            Alerts::showNotice(window(), tr("There is already a location named \u201c%1\u201d here.").arg(wanted),
                               tr("Choose another name."), tr("OK"), std::nullopt);
        return;
    }
    controller().structuralEdit([shown, wanted] {
        shown->setName(wanted);
        shown->updateScenes();
    });
    m_name->setText(wanted);
    if (m_tree)
        m_tree->reload();
    refresh();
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
        ImageCache::shared().clearAll();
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
    QList<Card *> found;
    if (Location *shown = location())
        for (Card *card : Card::find(*shown))
            found.append(card);
    return found;
}

std::vector<Media *> OrganizeLocationsViewController::mediaArray()
{
    std::vector<Media *> media;
    if (Location *shown = location())
        for (LocationMedia *each : shown->mediaAsArray())
            media.push_back(each);
    return media;
}

Media *OrganizeLocationsViewController::newMedia(const QString &path, qint64 order)
{
    Location *shown = location();
    if (!shown)
        return nullptr;
    return newLocationMedia(*shown->context(), shown->revision(), shown, path, QString(), order);
}
