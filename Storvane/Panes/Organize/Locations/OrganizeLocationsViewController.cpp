#include "OrganizeLocationsViewController.h"

#include "Components/Locations/LocationOutline.h"

#include "Kit/Alerts/Alerts.h"
#include "Kit/Outline/OutlineView.h"
#include "Kit/Panes/PaneDescription.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Model/ContextFactories.h"
#include "Model/IntExt.h"
#include "Model/Location.h"
#include "Model/LocationMedia.h"
#include "Model/Revision.h"
#include "Model/Scene.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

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
    m_kind->addItems({tr("Location"), tr("Sub-location"), tr("State")});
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
    form->addLayout(fields);
    auto *scenesTitle = new QLabel(tr("Scenes"), m_form);
    QFont sectionFont = scenesTitle->font();
    sectionFont.setBold(true);
    scenesTitle->setFont(sectionFont);
    form->addWidget(scenesTitle);
    m_scenes = new QListWidget(m_form);
    m_scenes->setObjectName(QStringLiteral("locationScenes"));
    form->addWidget(m_scenes, 1);
    m_right->addWidget(m_form);

    refresh();
}

OrganizeLocationsViewController::~OrganizeLocationsViewController()
{
    // The tree's view is a child of the splitter; the tree must forget it before Qt deletes it.
    if (m_tree && m_tree->view())
        m_tree->view()->setParent(nullptr);
    m_tree.reset();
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
        return;
    }
    m_right->setCurrentWidget(m_form);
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
    m_scenes->clear();
    for (Scene *scene : shown->orderedScenesAndSubscenesAsArray()) {
        const QString title = scene->titleWithoutIntExt().value_or(QString()).trimmed();
        m_scenes->addItem(QStringLiteral("%1 \u2014 %2").arg(title.isEmpty() ? tr("Untitled Scene") : title,
                                                            controller().pageFor(scene)));
    }
    const bool editable = controller().editable();
    m_name->setEnabled(editable);
    m_kind->setEnabled(editable);
    m_shooting->setEnabled(editable);
    m_details->setReadOnly(!editable);
    m_filling = false;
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
    if (info.containsAny<Location, LocationMedia, Scene, IntExt>())
        refresh();
}

void OrganizeLocationsViewController::revisionChanged()
{
    StoryBiblePage::revisionChanged();
    refresh();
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
