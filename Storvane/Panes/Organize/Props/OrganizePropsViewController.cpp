/*
 * Shows and edits one prop of the story bible: a list on one side, and on the other a form with
 * bound fields, links, scenes, media, places and idea cards. buildView() makes all of it once,
 * from the constructor. After that selected() is the hub: it reads the current prop from the
 * shared selection objects and points every part of the form at it, or at null when there is none.
 * Selection changes and appearing run it again, while model notifications refresh only the parts
 * they concern. The field edits and scene links made here run through UndoStep.
 */
#include "OrganizePropsViewController.h"

#include "PropsPictures.h"
#include "PropsSections.h"

#include "Panes/Organize/SplitBehaviour.h"

#include "Kit/Binding/BoundTextField.h"
#include "Kit/Binding/NewNameOffer.h"
#include "Kit/CardStrip/CharactersCardView.h"
#include "Kit/Controls/ImageViews.h"
#include "Kit/Lists/BoundCheckbox.h"
#include "Kit/Lists/BoundObjectPopUpButton.h"
#include "Kit/Lists/BoundPopUpButton.h"
#include "Kit/Lists/ImageCache.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Lists/PropsListViewController.h"
#include "Kit/Lists/SceneListViewController.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/StackedRows/StackedRowsViewController.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/NotchKind.h"
#include "Editor/UndoStep.h"
#include "Model/Card.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Media.h"
#include "Model/Props.h"
#include "Model/PropsLink.h"
#include "Model/PropsMedia.h"
#include "Model/PropsScenes.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Services/Localization.h"
#include "Services/Constants.h"
#include "Services/NamedColors.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

constexpr int propsPageFormWidth = 600;
// The picture view shows the square media picture whole.
constexpr int propsPagePictureSide = static_cast<int>(mediumImageSize);
constexpr int propsPageTitleHeight = 56;

QLabel *propsPageCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

OrganizePropsViewController::OrganizePropsViewController(const OrganizePageContext &context, QWidget *parent)
    : StoryBiblePage(context, parent)
{
    buildView();
}

OrganizePropsViewController::~OrganizePropsViewController()
{
    // An open scene chooser holds a callback to link() on this page, so it goes before the page
    // does.
    delete sceneChooser.data();
    // The stacks' rows hold bindings to the prop's links; they go before the page's context can.
    if (linksStack)
        linksStack->removeAll();
    if (scenesStack)
        scenesStack->removeAll();
}

void OrganizePropsViewController::buildView()
{
    // The order of building counts: selected(), called at the end, uses the fields, the stacks and
    // the sections made before it.
    setObjectName(QStringLiteral("organizeProps"));
    splitView = addSplitView();

    // The list column.
    list = new PropsListViewController(splitView);
    auto listDelegate = std::make_unique<PropsPageListDelegate>(controller(), &selectionObjects(), this,
                                                                  pagePackageManager());
    // A plain pointer is kept for later calls, as ownership moves to the list a few lines below.
    // It is valid only as long as the list keeps this delegate.
    m_listDelegate = listDelegate.get();
    listDelegate->emptyMessageTitle = loc(LocalizedString::ORGANIZE_PROPS_LIST_TITLE);
    listDelegate->emptyMessageText = loc(LocalizedString::ORGANIZE_PROPS_LIST_TEXT);
    // A new prop is named at once: once the list has selected it and the form shows it, the name field
    // takes the keys (else they go to the button that was clicked).
    listDelegate->afterCreate = [this](Props *made) { m_nameNext = made; };
    listDelegate->setAction(loc(LocalizedString::ORGANIZE_PROPS_LIST_ADD), [this](QWidget *) { createProp(); });
    list->listViewDelegate = std::move(listDelegate);
    splitView->addWidget(list);

    // The form side: the backdrop of the empty state and the scrolling form over it.
    const FormSide side = addFormSide(*splitView, QStringLiteral("props"));
    containerView = side.container;
    form = side.form;
    QWidget *content = side.content;
    QVBoxLayout *column = side.column;

    // The title on its dark band, then the picture with the fields beside it.
    const FormTop top = addFormTop(*content, *column,
                                   {QStringLiteral("propsBigTitle"), propsPageTitleHeight,
                                    QStringLiteral("propsPicture"), propsPagePictureSide});
    bigTitle = top.title;
    image = top.picture;

    auto *fields = new QFormLayout;
    fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(8);
    name = new BoundTextField(content);
    name->setObjectName(QStringLiteral("propsName"));
    name->setUppercased();
    fields->addRow(propsPageCaption(tr("Name:"), content), name);
    character = new BoundObjectPopUpButton(content);
    character->setObjectName(QStringLiteral("propsCharacter"));
    fields->addRow(propsPageCaption(tr("Provided by:"), content), character);
    state = new BoundPopUpButton(content);
    state->setObjectName(QStringLiteral("propsState"));
    state->addItem(loc(LocalizedString::ANALYZE_PROPS_NEW));
    state->addItem(loc(LocalizedString::ANALYZE_PROPS_OLD));
    state->addItem(loc(LocalizedString::ANALYZE_PROPS_BROKEN));
    fields->addRow(propsPageCaption(tr("State:"), content), state);
    acquired = new BoundCheckbox(content);
    acquired->setObjectName(QStringLiteral("propsAcquired"));
    acquired->setText(tr("Acquired"));
    // The empty label fills the caption column, so that the checkbox lines up with the other
    // fields; its caption is its own text.
    fields->addRow(new QLabel(content), acquired);
    details = new BoundTextField(content);
    details->setObjectName(QStringLiteral("propsDetails"));
    details->setAutogrows();
    // A word longer than the line is broken too, so a long unbroken text cannot run out of the
    // field.
    details->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    fields->addRow(propsPageCaption(tr("Details:"), content), details);
    top.row->addLayout(fields, 1);

    blocked = new QLabel(tr("You are looking at an older revision: switch to the current one to edit."), content);
    blocked->setObjectName(QStringLiteral("propsBlocked"));
    blocked->setWordWrap(true);
    column->addWidget(blocked);

    // The two sections.
    linksStack = new StackedRowsViewController(content);
    linksStack->setObjectName(QStringLiteral("propsLinks"));
    linksStack->name = loc(LocalizedString::ANALYZE_PROPS_LINKS);
    linksStack->delegate = std::make_unique<PropsLinksStackDelegate>(&controller(), &pagePackageManager(),
                                                                     context().linkOpener);
    column->addWidget(linksStack);
    scenesStack = new StackedRowsViewController(content);
    scenesStack->setObjectName(QStringLiteral("propsScenes"));
    // The heading is chosen once, when the page is built: "sections" for a book-based document,
    // "scenes" for the others.
    scenesStack->name = loc(controller().pageQueries().bookBased() ? LocalizedString::ANALYZE_REPORTER_SECTIONS
                                                      : LocalizedString::ANALYZE_REPORTER_SCENES);
    // The button that was clicked is handed on to addScene(), which anchors the scene chooser to
    // it.
    scenesStack->delegate = std::make_unique<PropsScenesStackDelegate>(
        &controller(), &pagePackageManager(), [this](QAbstractButton *button) { addScene(button); });
    column->addWidget(scenesStack);

    // Media, the places bound to the prop, the idea cards.
    addMediaButton = addMediaSection(content, column, QStringLiteral("propsAddMedia"));
    addNavigatorSection(content, column);
    addCardsSection(content, column);
    column->addStretch();

    // Each field's write is an undo step of its own, named after the field ("Change State").
    const auto notchedEdit = [this](const QString &name, const std::function<void()> &change) {
        // The name here is the parameter, the title of the undo step, and not the name field of
        // the page.
        UndoStep::run(controller(), name, change);
    };
    for (Bindable *field : std::initializer_list<Bindable *>{name, character, state, acquired, details})
        field->runEdit = notchedEdit;
    // The first item stands for no provider; the pop-up writes only characters, so choosing it clears
    // the provider here, as one step of its own.
    connect(character, &QComboBox::activated, this, [this, notchedEdit](int index) {
        // QComboBox sends activated only when the user chooses, so refilling or rebinding the
        // pop-up never gets here. Nothing is done without a live prop, for an item that stands for
        // a character (the binding writes that one), or when the prop has no provider already,
        // which would leave an empty undo step. With a provider set, choosing item 0 passes all
        // the tests and clears it.
        Props *shown = props();
        if (!shown || shown->removedFromContext() || character->representedObject(index) || !shown->charakter())
            return;
        notchedEdit(changeActionName(QStringLiteral("charakter")), [shown] { shown->setCharakter(nullptr); });
    });
    fillCharacters();
    // Filling a combo box can leave its first item current; -1 shows no choice until selected()
    // binds a prop. Being a change by code, it does not send activated.
    character->setCurrentIndex(-1);
    blocked->hide();
    // The prop is looked up when the picture is moved, so the offset goes to the media of the prop
    // shown at that time.
    image->changedAction = [this](qreal x, qreal y) { keepPictureOffset(mediaOf(props()), x, y); };
    splitter = new SplitBehaviour(*splitView, *this);
    // Without props the form stays hidden from the start.
    if (selectionObjects().selected(SelectionObjectsKind::organizeProps).empty()
        && controller().storyBible().allProps().empty())
        form->hide();
    // Called with or without a prop, so that the form starts out bound to the current selection,
    // or to null, instead of waiting for the first selection change.
    selected();
}

PropsLinksStackDelegate &OrganizePropsViewController::linksDelegate() const
{
    // The cast is unchecked and relies on buildView() having given this stack a
    // PropsLinksStackDelegate. Replacing the delegate with another type would make it undefined
    // behaviour; the same holds for scenesDelegate().
    return static_cast<PropsLinksStackDelegate &>(*linksStack->delegate);
}

PropsScenesStackDelegate &OrganizePropsViewController::scenesDelegate() const
{
    return static_cast<PropsScenesStackDelegate &>(*scenesStack->delegate);
}

void OrganizePropsViewController::fillCharacters()
{
    // The items follow the revision's characters, so that a deleted one can never be chosen.
    const QSignalBlocker quiet(character);
    // With signals blocked, emptying and refilling the pop-up does not look like a change of
    // choice to its listeners. "Nobody" must carry a null object, by which the activated handler
    // in buildView() recognises it.
    character->clear();
    character->addObjectItem(tr("Nobody"), nullptr);
    for (Charakter *each : Charakter::find(&controller().revision()))
        character->addObjectItem(each->fullname(), each);
    // Clearing lost the current item, so the pop-up is set again from the bound prop.
    character->objectStateToControl();
}

Props *OrganizePropsViewController::props() const
{
    // Null when nothing of this kind is selected or the object is no Props; callers have to expect
    // that.
    return dynamic_cast<Props *>(firstSelected(SelectionObjectsKind::organizeProps));
}

void OrganizePropsViewController::selected()
{
    // Read once, so that all parts below are bound to the same prop. The method runs repeatedly,
    // also for a prop already shown, and each bind() replaces the earlier one.
    Props *p = props();
    showForm(p, {loc(LocalizedString::ORGANIZE_PROPS_NO_PROPS_TEXT), 600, PropsPictures::noProps()});

    updateImage();
    character->bind(p, QStringLiteral("charakter"), &pagePackageManager(), {}, false);
    name->bind(p, QStringLiteral("name"), &pagePackageManager(), {}, false);
    bigTitle->bind(p, QStringLiteral("name"), &pagePackageManager(), {}, true);
    acquired->bind(p, QStringLiteral("provided"), &pagePackageManager(), {}, false);
    state->bind(p, QStringLiteral("state"), &pagePackageManager(), {}, false);
    details->bind(p, QStringLiteral("details"), &pagePackageManager(), {}, false);

    // refill() receives only the stack, so both delegates must know the new prop before their rows
    // are rebuilt.
    linksDelegate().props = p;
    scenesDelegate().props = p;
    linksDelegate().refill(*linksStack);
    scenesDelegate().refill(*scenesStack);
    mediaVC->reloadData();
    applyRevisionState();
    refreshCards();
    if (p)
        navigator->reloadData(p);
    // Comes last, when the name field already shows the new prop.
    focusNameOfNewProp();
}

void OrganizePropsViewController::createProp()
{
    // Through the list, which selects what it made; without its view yet, the delegate alone.
    if (list->listView)
        list->listView->create();
    else if (listDelegate())
        listDelegate()->create();
    // Creating normally sets m_nameNext and selects the prop, and selected() then offers the name.
    // This call covers the case where the selection changed before m_nameNext was set. Clearing it
    // afterwards keeps a later selection of the same prop from taking the keyboard.
    focusNameOfNewProp();
    m_nameNext = nullptr;
}

void OrganizePropsViewController::focusNameOfNewProp()
{
    if (!m_nameNext || m_nameNext != props())
        return;
    // Cleared before the offer, so that the name is offered once for each new prop, even if the
    // offer leads to selected() again.
    m_nameNext = nullptr;
    offerNewName(*name);
}

void OrganizePropsViewController::updateImage()
{
    const std::vector<Media *> media = mediaOf(props());
    placePicture(*image, media);
    const QImage shown = picture(pagePackageManager(), media, QStringLiteral("IconBigProps"));
    // A prop without a usable picture gets the general props picture instead of an empty view.
    image->set(shown.isNull() ? PropsPictures::bigProps() : shown);
}

std::vector<Media *> OrganizePropsViewController::mediaArray()
{
    return mediaOf(props());
}

Media *OrganizePropsViewController::newMedia(const QString &path, qint64 order)
{
    // The lambda refers to path and order by reference, so it may run only during this call and
    // must not be stored.
    return newMediaOf(props(), [&](ObjectContext &context, Revision *revision, Props &shown) {
        return newPropsMedia(context, revision, path, &shown, order);
    });
}

QList<Card *> OrganizePropsViewController::cards() const
{
    return cardsOf(props());
}

void OrganizePropsViewController::revisionChanged()
{
    // The list and the provider pop-up still hold objects of the earlier revision. They are
    // refilled before the base class does its part, which then finds them on the new one.
    list->reload(&controller().revision());
    fillCharacters();
    StoryBiblePage::revisionChanged();
}

void OrganizePropsViewController::coreDataNotification(const CoreDataNotificationObject &info)
{
    // The tests are independent, as one notice can carry several kinds of object: with a Scene and
    // a Charakter in it, both the scene rows and the provider pop-up are refreshed.
    if (mediaVC)
        mediaVC->handle(info);
    if (info.contains<PropsMedia>())
        updateImage();
    if (info.contains<PropsLink>())
        linksStack->reload();
    if (info.containsAny<Scene, PropsScenes>())
        scenesStack->reload();
    if (info.contains<Charakter>())
        fillCharacters();
    if (info.contains<Media>())
        ImageCache::of(pagePackageManager()).clearAll();
}

void OrganizePropsViewController::selectionObjectsDidChange(SelectionObjectsCategory, SelectionObjectsKind,
                                                            const SelectedObjects &, bool)
{
    // The arguments are not looked at: any change of the selection, of whatever kind, binds the
    // form again to what props() now returns.
    selected();
}

void OrganizePropsViewController::viewDidAppear()
{
    StoryBiblePage::viewDidAppear();
    scenesStack->reload();
    linksStack->reload();
    selectionObjects().activate();
    // The first prop is chosen only if none is selected, and null stands for an empty story bible.
    // When the selection stays as it was, no change need be reported, so selected() is called
    // explicitly afterwards.
    const std::vector<Props *> all = controller().storyBible().allProps();
    selectFirstIfNone(SelectionObjectsKind::organizeProps, all.empty() ? nullptr : all.front());
    selected();
    list->makeFirstResponder();
}

void OrganizePropsViewController::addScene(QAbstractButton *button)
{
    // At most one chooser is open: a second click closes the earlier one. The pointer is cleared
    // before a new one is made, so an early return below leaves none behind.
    if (sceneChooser) {
        sceneChooser->close();
        sceneChooser->deleteLater();
    }
    sceneChooser = nullptr;
    SceneListViewController *chooser = SceneListViewController::instantiateFromInterface();
    sceneListViewController = chooser;
    if (!chooser)
        return;
    chooser->controller = &controller();
    chooser->packageManager = &pagePackageManager();
    // This list is for picking an existing scene; creating and deleting scenes is switched off.
    chooser->withCreateAndDestroy = false;
    auto delegate = std::make_unique<PropsViewSceneViewDelegate>(controller(), &selectionObjects(), this,
                                                                 pagePackageManager());
    delegate->props = props();
    delegate->action = [this](Scene *scene) { link(scene); };
    chooser->listViewDelegate = std::move(delegate);
    auto *popover = new Popover(chooser, this);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setContentSize(QSize(320, 400));
    sceneChooser = popover;
    // Without a button the popover is anchored to the page itself.
    QWidget *anchorView = button ? static_cast<QWidget *>(button) : this;
    popover->show(anchorView->rect(), anchorView, Popover::Edge::Right);
}

void OrganizePropsViewController::link(Scene *scene)
{
    // Without a prop, a scene or an object context nothing is changed, and no undo step is opened
    // either.
    Props *p = props();
    ObjectContext *context = pagePackageManager().objectContext();
    if (!p || !scene || !context)
        return;
    // Making the entry and adding it to the prop form one step, so a single undo takes back both.
    // The rows are not touched here: the notification about the new PropsScenes makes
    // coreDataNotification() reload them.
    UndoStep::run(controller(), QStringLiteral("Add Scene"), [&] {
        PropsScenes *entry = newPropsScene(*context, &controller().revision(), scene, p);
        if (entry && !p->contains(scene))
            p->addToScenes(entry);
    });
}
