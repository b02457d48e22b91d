#pragma once

#include "BoundNavigator.h"
#include "OrganizePages.h"

#include "Kit/Controls/SVButton.h"
#include "Kit/Media/GMediaViewController.h"
#include "Kit/OptionPopUp/Popover.h"

#include "Kit/CardStrip/CardFriendlyController.h"
#include "Kit/Media/GMediaDelegate.h"

#include "Editor/EditorDelegate.h"
#include "Model/Card.h"
#include "Selection/SelectionObjects.h"

#include <QImage>
#include <QLabel>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class BaseItem;
class EditorController;
class ManagedObject;
class Media;
class MovableImageView;
class PackageManager;
class Revision;
class PaneDescription;
class SelectionObjects;

// What the characters, locations and props pages of the Organize pane share: the context the pane hands
// over, their registrations with the editor controller and the selection objects (held only while the
// page is shown, and ended when it goes), the state of an older revision (nothing editable, the blocked
// notice shown), the entity's picture, new media of the entity and the large picture of a media.
//
// A page sets the parts it has (blocked notice, navigator and its button, gallery) when it builds its
// view. Main thread only; the context's description and package manager outlive the page, the editor
// controller may go first.
class BoundTextField;
class QPushButton;
class QScrollArea;
class QSplitter;
class QHBoxLayout;
class QVBoxLayout;

class StoryBiblePage : public CardFriendlyController,
                       public EditorDelegate,
                       public SelectionObjectsDelegate,
                       public GMediaDelegate
{
    Q_OBJECT

public:
    // The largest picture of an entity, in points.
    static constexpr int pictureBox = 300;
    // The order of a new media: behind the entity's media of the usual numbering.
    static constexpr qint64 newMediaOrder = 1000;

    explicit StoryBiblePage(const OrganizePageContext &context, QWidget *parent = nullptr);
    ~StoryBiblePage() override;

    // The entity's name on the page's dark band, upper case, white and spaced out; read only.
    static BoundTextField *makeTitleBand(QWidget *parent, const QString &objectName, int height);
    // The top of a page's form, put into `column`: the title band, then a row that starts with the
    // square picture and takes the fields the page sets beside it.
    struct FormTop
    {
        BoundTextField *title;
        MovableImageView *picture;
        QHBoxLayout *row;
    };
    struct FormTopNames
    {
        QString title;
        int titleHeight;
        QString picture;
        int pictureSide;
    };
    static FormTop addFormTop(QWidget &content, QVBoxLayout &column, const FormTopNames &names);

protected:
    // The form side of a page's split: a backdrop for the empty state (formSide), the container over it,
    // and the scrolling form whose content lays its sections out in `column`. Named `<name>FormSide`,
    // `<name>Container` and `<name>Form`. A page has at most one; the page keeps it for layoutFormSide()
    // and showForm().
    struct FormSide
    {
        QWidget *formSide;
        QWidget *container;
        QScrollArea *form;
        QWidget *content;
        QVBoxLayout *column;
    };
    FormSide addFormSide(QSplitter &split, const QString &name);
    // The split view of the list and the form side, filling the page.
    QSplitter *addSplitView();
    // The container and the form cover the whole form side, laid out again with every size of the page.
    void layoutFormSide();
    // What covers the form side of a page while it has no entity to show.
    struct EmptyForm
    {
        QString explanation;
        int width = 0;
        QImage image;
    };
    // Shows the form for an entity, else the container with the empty message over it.
    void showForm(bool entity, const EmptyForm &empty);

    // The sections every story-bible form ends with, each appended to `column` of the form `content`: the
    // gallery (mediaVC) under its "Add Picture…" button, which is answered; the bound-item navigator with
    // its Go button (navigator, navigatorGo); the idea-card strip under its title (cardsTitle, cardsView).
    QPushButton *addMediaSection(QWidget *content, QVBoxLayout *column, const QString &buttonName);
    void addNavigatorSection(QWidget *content, QVBoxLayout *column);
    void addCardsSection(QWidget *content, QVBoxLayout *column);

public:

    PaneDescription &paneDescription() const { return *m_context.paneDescription; }
    EditorController &controller() const { return *m_context.controller; }
    PackageManager &pagePackageManager() const { return *m_context.packageManager; }
    SelectionObjects &selectionObjects() const;
    const OrganizePageContext &context() const { return m_context; }

    // The page's parts that the revision state touches; none where the page has no such part.
    QPointer<QLabel> blocked;
    QPointer<BoundNavigator> navigator;
    QPointer<SVButton> navigatorGo;
    QPointer<GMediaViewController> mediaVC;

    // Whether the page is registered with the controller and the selection objects now.
    bool delegatesRegistered() const { return m_registered; }

    // Text fields, image views and buttons are enabled only on the controller's last revision, the
    // navigator's button never here (the navigator enables it for a selected row), a list's add and
    // remove buttons not here (the list keeps them); the gallery follows, the blocked notice shows on
    // older revisions.
    void applyRevisionState();

    // The entity's picture: the first media's file (bare asset name) at most pictureBox square, else the
    // application's picture of the fallback name; a null image when neither can be read.
    static QImage picture(const PackageManager &packageManager, const std::vector<Media *> &mediaInOrder,
                          const QString &fallbackName);

    // --- GMediaDelegate
    // A structural notch, then a media of the shown entity for the path (order newMediaOrder); none
    // without an entity.
    Media *createMedia(const QString &path) override;
    // The picture in a popover beside the anchor, sized to fit the screen (1000 × 1000 without one).
    void doubleClicked(const QImage &image, QWidget *anchor) override;
    // The popover of the last double click while it is open.
    Popover *largePicture() const { return m_largePicture; }

    // Shows the script's item in the Write pane of the page's own document.
    void jumpToWriter(BaseItem &item);

    // --- EditorDelegate
    const void *editorDelegateId() const override { return static_cast<const EditorDelegate *>(this); }
    void revisionChanged() override;

protected:
    // The new media of the shown entity, in its context; null without an entity.
    virtual Media *newMedia(const QString &path, qint64 order) = 0;

    // The first object the pane's selection holds under the kind; none without one.
    ManagedObject *firstSelected(SelectionObjectsKind kind) const;
    // Selects `first` under the kind when nothing is selected there; nothing without it.
    void selectFirstIfNone(SelectionObjectsKind kind, ManagedObject *first);
    // Puts the view's picture where the entity's first media stored it in the frame; nothing for an
    // entity without a media file.
    static void placePicture(MovableImageView &view, const std::vector<Media *> &media);
    // Keeps the offset the user dragged the picture to in its frame in the entity's first media; nothing
    // without one. The offset is no undoable edit: it only frames the picture.
    static void keepPictureOffset(const std::vector<Media *> &media, qreal x, qreal y);
    // The entity's media in its order, as the gallery and the picture take them; none without an entity.
    template<class Entity>
    static std::vector<Media *> mediaOf(const Entity *entity)
    {
        std::vector<Media *> media;
        if (entity)
            for (auto *each : entity->mediaAsArray())
                media.push_back(each);
        return media;
    }
    // A new media of the entity, made by `make` from the entity's context and revision; none without an
    // entity or for one that has left its revision or context.
    template<class Entity, class Make>
    static Media *newMediaOf(Entity *entity, Make make)
    {
        if (!entity || !entity->revision() || !entity->context())
            return nullptr;
        return make(*entity->context(), entity->revision(), *entity);
    }
    // The idea cards linked to the entity; none without an entity.
    template<class Entity>
    static QList<Card *> cardsOf(const Entity *entity)
    {
        QList<Card *> found;
        if (entity)
            for (Card *card : Card::find(*entity))
                found.append(card);
        return found;
    }

    void resizeEvent(QResizeEvent *event) override;

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void registerDelegates();
    void unregisterDelegates();

    OrganizePageContext m_context;
    std::optional<FormSide> m_formSide;
    bool m_registered = false;
    std::weak_ptr<const void> m_controllerAlive;
    std::weak_ptr<const void> m_selectionAlive;
    QPointer<Popover> m_largePicture;
    // The revision the page last followed; none before it first followed one. A hidden page hears no
    // change of revision, and a new page may be handed a selection that another revision's page made:
    // shown on another revision than the one it followed or selected, the page follows the shown one as
    // it would have. Only compared, never read.
    const Revision *m_followedRevision = nullptr;
};
