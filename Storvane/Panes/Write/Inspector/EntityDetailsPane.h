#pragma once

#include "InspectorPaneController.h"
#include "InspectorPaneLayout.h"
#include "PlanningPaneParts.h"

#include "EditorView/EntityPictures.h"
#include "Kit/Binding/BoundTextField.h"
#include "Kit/Binding/BoundTextView.h"
#include "Kit/Binding/NewNameOffer.h"
#include "Kit/Controls/ImageViews.h"
#include "Kit/Inspector/GrowableScrollView.h"
#include "Kit/Lists/ImageCache.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Panes/Jumps.h"
#include "Panes/Write/WriterDescription.h"

#include "Editor/EditorController.h"
#include "Model/Revision.h"
#include "Package/PackageManager.h"
#include "Services/Localization.h"

#include <QSplitter>
#include <QVBoxLayout>

#include <functional>
#include <memory>

// What the characters and the props panes of the inspector share: the entities of the shown revision
// in a list above, and below the selected one's picture well, name and description, with whatever the
// pane adds under the description. The selected entity is the first object the Write pane's selection
// objects hold under the pane's kind; it is read afresh each time, never kept. Every edit goes straight
// into the model, and only while the newest revision is shown.
template<class Entity>
class EntityDetailsPane : public InspectorPaneController
{
public:
    // What tells the panes apart.
    struct Settings
    {
        SelectionObjectsKind kind;
        PlanningPaneParts::Placeholder placeholder;
        // The start of the controls' object names: "…Image", "…Name", "…Description".
        QString namePrefix;
        QString listName;
        LocalizedString emptyListTitle;
        LocalizedString emptyListText;
        LocalizedString createLabel;
        QString splitKey;
        // Makes a picture of the entity from the asset of that name, in the revision.
        std::function<void(ObjectContext &, Revision &, Entity &, const QString &fileName)> addMedia;
        // Shows the entity in the Organize pane.
        std::function<void(JumpingDocument &, Entity &)> show;
    };

    Entity *selectedEntity() const
    {
        return PlanningPaneParts::firstSelected<Entity>(selectionObjects(), m_settings.kind);
    }

    // Binds the detail area to the selected entity and brings it up to date.
    void selected()
    {
        if (!isViewLoaded())
            return;
        Entity *entity = selectedEntity();
        m_description->bind(entity, QStringLiteral("details"), packageManager(), {}, false);
        m_name->setUppercased();
        m_name->bind(entity, QStringLiteral("name"), packageManager(), {}, false);
        bindMore(entity);
        refreshBottom();
        m_newName.shown(entity, *m_name);
    }

    // The list made this entity: once it is selected and shown, its name field takes the keyboard with
    // the placeholder name selected, so that what the user types names it.
    void nameWhenShown(Entity *made) { m_newName.expect(made); }

    // Brings picture, visibility and editability of the detail area up to date.
    void refreshBottom()
    {
        if (!isViewLoaded())
            return;
        Entity *entity = selectedEntity();
        std::optional<QImage> picture;
        if (entity && !entity->mediaAsArray().empty() && packageManager())
            picture = EntityPictures::picture(*entity, *packageManager(), CacheVersion::mediumRoundedGrayBorder);
        showPicture(picture.value_or(PlanningPaneParts::placeholder(m_settings.placeholder, packageManager())));
        InspectorPaneLayout::showDetails(*m_details, entity != nullptr);
        refreshMore(entity);
        if (EditorController *editor = controller())
            PlanningPaneParts::setEditable(*view(), PlanningPaneParts::newestRevisionShown(*editor));
    }

    // The picture well stored a dropped picture under this asset name: it becomes the first picture.
    void addImage(const QString &fileName)
    {
        Entity *entity = selectedEntity();
        EditorController *editor = controller();
        ObjectContext *context = packageManager() ? packageManager()->objectContext() : objectContext();
        if (!entity || !editor || !context)
            return;
        editor->structuralEdit(QStringLiteral("Add Picture"), [&] {
            m_settings.addMedia(*context, editor->revision(), *entity, fileName);
            entity->orderMedia();
        });
    }

    // Shows the selected entity in the Organize pane.
    void go()
    {
        Entity *entity = selectedEntity();
        WriterDescription *description = paneDescription();
        JumpingDocument *document = description ? Jumps::documentOf(description->document()) : nullptr;
        if (entity && document)
            m_settings.show(*document, *entity);
    }

    void selectFirst() override
    {
        if (!m_listView)
            return;
        m_listView->reload();
        if (!m_listView->filteredData.empty())
            selectEntity(m_listView->rows().front(), false);
    }

    void coreDataChanged(const CoreDataNotificationObject &info) override
    {
        if (!PlanningPaneParts::changesPlanningDetails(info))
            return;
        if (Entity *entity = selectedEntity(); entity && packageManager())
            ImageCache::of(*packageManager()).clear(ImageCache::keyOf(*entity));
        refreshBottom();
    }

    void selectionObjectsDidChange(SelectionObjectsCategory, SelectionObjectsKind, const SelectedObjects &,
                                   bool) override
    {
        selected();
    }

    ListView<Entity> *listView() const { return m_listView; }
    QSplitter *splitView() const { return m_splitView; }

protected:
    explicit EntityDetailsPane(Settings settings)
        : m_settings(std::move(settings))
    {
    }

    // The pane's list delegate, made once the view is loaded.
    virtual std::unique_ptr<ListViewDelegate<Entity>> makeDelegate(EditorController &editor,
                                                                   PackageManager &packageManager) = 0;
    // What a pane shows below the description: laid out once, bound and brought up to date with the rest.
    virtual void layOutMore(QVBoxLayout &) { }
    virtual void bindMore(Entity *) { }
    virtual void refreshMore(Entity *) { }

    QWidget *loadView() override
    {
        InspectorPaneLayout::SplitParts parts = InspectorPaneLayout::makeSplit();
        m_splitView = parts.splitView;
        m_details = parts.details;
        const InspectorPaneLayout::PictureDetails details =
            InspectorPaneLayout::makePictureDetails(*m_details, m_settings.namePrefix);
        m_image = details.picture;
        m_name = details.name;
        m_descriptionScroll = details.description;
        layOutMore(*details.layout);
        // The editors grow with their texts; the room below them stays empty.
        details.layout->addStretch(1);
        return parts.root;
    }

    // Readies the picture well, the name and the description; then the list, when the pane has an
    // editor controller and a package.
    void viewDidLoad() override
    {
        m_description = new BoundTextView;
        m_description->setObjectName(m_settings.namePrefix + QStringLiteral("Description"));
        m_description->setGeometry(QRect(QPoint(0, 0), m_descriptionScroll->size()));
        m_descriptionScroll->set(m_description, m_descriptionScroll->height(), true);
        editThroughController({m_description, m_name});

        m_image->packageManager = packageManager();
        m_image->mainAction = [this](const QString &fileName) { addImage(fileName); };
        m_name->setUppercased();

        EditorController *editor = controller();
        if (editor && packageManager()) {
            std::unique_ptr<ListViewDelegate<Entity>> delegate = makeDelegate(*editor, *packageManager());
            delegate->emptyMessageTitle = loc(m_settings.emptyListTitle);
            delegate->emptyMessageText = loc(m_settings.emptyListText);
            ListViewDelegate<Entity> *made = delegate.get();
            delegate->setAction(loc(m_settings.createLabel),
                                [this, made](QWidget *) { selectEntity(made->create(), false); });
            m_listView = new ListView<Entity>(false, false, QSizeF(view()->width(), 200), std::move(delegate));
            m_listView->setObjectName(m_settings.listName);
        }
        preparSplitViewWhenDidLoad(m_splitView, m_listView, m_settings.splitKey);
    }

    void viewWillDisappear() override
    {
        if (m_listView)
            m_listView->disable();
    }

    void selectEntity(Entity *entity, bool forceDelegation)
    {
        SelectionObjects *selection = selectionObjects();
        if (!selection)
            return;
        selection->select(SelectionObjectsCategory::select, m_settings.kind,
                          entity ? std::optional<SelectedObject>(static_cast<ManagedObject *>(entity)) : std::nullopt,
                          true, SelectionMode::set, forceDelegation);
    }

    SVImageView *m_image = nullptr;
    BoundTextField *m_name = nullptr;
    BoundTextView *m_description = nullptr;
    ListView<Entity> *m_listView = nullptr; // a child of the view
    QWidget *m_details = nullptr;
    QSplitter *m_splitView = nullptr;

private:
    // Shows the picture in the well, fitted into its square.
    void showPicture(const QImage &image)
    {
        if (image.isNull()) {
            m_image->clear();
            return;
        }
        const int side = InspectorPaneLayout::pictureSide;
        m_image->setPixmap(
            QPixmap::fromImage(image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }

    const Settings m_settings;
    GrowableScrollView *m_descriptionScroll = nullptr;
    NewNameOffer m_newName;
};
