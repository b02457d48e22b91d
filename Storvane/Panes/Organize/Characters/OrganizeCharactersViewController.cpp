/*
 * Shows and edits the selected character: portrait, bound fields, fact and attribute tables, arc
 * beats, sociograms, media, sections and cards. buildView() makes the widgets once, and selected()
 * then points them at the current character, on a change of selection as well as after larger
 * model changes. coreDataNotification() decides how much a model change has to refresh. Drawing
 * sociogram pictures can itself deliver model changes, so the work that may draw them runs inside
 * rendering(), which holds back the answer until the drawing is done. The page keeps no character
 * of its own but asks the selection through charakter().
 */
#include "OrganizeCharactersViewController.h"

#include "ArcBeatStrip.h"
#include "CharactersPictures.h"
#include "CharactersStackDelegate.h"
#include "OrganizerCharactersListDelegate.h"

#include "Panes/Organize/SplitBehaviour.h"

#include "Components/Sociogram/SociogramPicture.h"
#include "Kit/Binding/BoundTextField.h"
#include "Kit/CardStrip/CharactersCardView.h"
#include "Kit/Controls/ImageViews.h"
#include "Kit/KeyValueTable/TableViewController.h"
#include "Kit/Lists/CharacterListViewController.h"
#include "Kit/Lists/ImageCache.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/StackedRows/StackedRowsViewController.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/NotchKind.h"
#include "Editor/UndoStep.h"
#include "Model/ArcBeat.h"
#include "Model/BaseItem.h"
#include "Model/Card.h"
#include "Model/Charakter.h"
#include "Model/CharakterMedia.h"
#include "Model/ContextFactories.h"
#include "Model/IdeaCollection.h"
#include "Model/Media.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Model/SociogramRelation.h"
#include "Foundation/MainQueue.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Services/Constants.h"
#include "Services/Localization.h"
#include "Services/NamedColors.h"

#include <QFormLayout>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

constexpr int charactersPagePortraitSide = static_cast<int>(mediumImageSize);
constexpr int charactersPageTitleHeight = 56;
constexpr int charactersPageSociogramHeight = 120;

QLabel *charactersPageCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(70);
    return label;
}

QLabel *charactersPageHeading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// The picture store and the node pictures are made before buildView() runs, because it hands raw
// pointers to both to the sociogram strip. The node pictures get no sociogram: looking up a node's
// image needs only the package. The package manager is dereferenced here, so the context must
// carry one.
OrganizeCharactersViewController::OrganizeCharactersViewController(const OrganizePageContext &context, QWidget *parent)
    : StoryBiblePage(context, parent)
    , m_pictureStore(std::make_unique<PackageSociogramPictureStore>(*context.packageManager))
    , m_nodePictures(std::make_unique<ArcBeatCollectionLabViewController>(nullptr, context.packageManager))
{
    buildView();
}

OrganizeCharactersViewController::~OrganizeCharactersViewController()
{
    // The rows hold bindings to the arc beats; they go before the page's context can.
    if (arcBeatsStack)
        arcBeatsStack->removeAll();
    // The strip is a child widget and is deleted by the base class, after this class's members are
    // gone. Its raw pointers to the page, the store and the node pictures are cleared first, so
    // that it cannot follow them in between.
    if (sociogramView) {
        sociogramView->delegate = nullptr;
        sociogramView->store = nullptr;
        sociogramView->pictures = nullptr;
        sociogramView->nodePictures = nullptr;
    }
}

// Builds both columns from top to bottom; the order of the calls on the column is the order on
// screen. selected() has to stay the last call, since it touches nearly every widget made here.
void OrganizeCharactersViewController::buildView()
{
    setObjectName(QStringLiteral("organizeCharacters"));
    splitView = addSplitView();

    // The list column.
    characterList = new CharacterListViewController(splitView);
    characterList->selectionObjects = &selectionObjects();
    auto listDelegate = std::make_unique<OrganizerCharactersListDelegate>(controller(), &selectionObjects(), this,
                                                                          pagePackageManager(), this);
    listDelegate->emptyMessageTitle = loc(LocalizedString::ORGANIZE_CHARACTERS_LIST_TITLE);
    listDelegate->emptyMessageText = loc(LocalizedString::ORGANIZE_CHARACTERS_LIST_TEXT);
    // The raw pointer is taken before the delegate moves into the list. The action below goes
    // through this member, as the local variable is empty by the time the button is pressed.
    m_listDelegate = listDelegate.get();
    listDelegate->setAction(loc(LocalizedString::ORGANIZE_CHARACTERS_LIST_TEXT_ADD_BUTTON),
                            [this](QWidget *) { m_listDelegate->create(); });
    characterList->listViewDelegate = std::move(listDelegate);
    splitView->addWidget(characterList);

    // The form side: the backdrop of the empty state and the scrolling form over it.
    const FormSide side = addFormSide(*splitView, QStringLiteral("characters"));
    containerView = side.container;
    form = side.form;
    QWidget *content = side.content;
    QVBoxLayout *column = side.column;

    // The name on its dark band, then the portrait with the fields beside it.
    const FormTop top = addFormTop(*content, *column,
                                   {QStringLiteral("charactersTitle"), charactersPageTitleHeight,
                                    QStringLiteral("charactersPortrait"), charactersPagePortraitSide});
    charTitle = top.title;
    movableImageView = top.picture;
    // A soft shadow below and left of the oval, not clipped by the view.
    auto *shadow = new QGraphicsDropShadowEffect(movableImageView);
    shadow->setColor(QColor(0, 0, 0, 128));
    shadow->setBlurRadius(2);
    shadow->setOffset(-1, 1);
    movableImageView->setGraphicsEffect(shadow);

    auto *fields = new QVBoxLayout;
    fields->setSpacing(8);
    // Puts a caption and a field on one line. The field is created without a parent and gets the
    // holder as its parent here. The holder is returned so that the caption and the field can be
    // hidden together, as is done with the actor's row.
    const auto fieldRow = [content, fields](const QString &caption, QWidget *field) {
        auto *holder = new QWidget(content);
        auto *line = new QHBoxLayout(holder);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        line->addWidget(charactersPageCaption(caption, holder), 0, Qt::AlignTop);
        field->setParent(holder);
        line->addWidget(field, 1);
        fields->addWidget(holder);
        return holder;
    };
    name = new BoundTextField;
    name->setObjectName(QStringLiteral("charactersName"));
    name->setUppercased();
    // A character always has a name: a blank one is refused and the stored name comes back.
    name->validInput = [this](const QString &typed) {
        // Trimming serves only this test: three blanks are refused, while " A " passes and is not
        // altered here.
        if (!typed.trimmed().isEmpty())
            return true;
        if (Charakter *shown = charakter())
            name->setStringValue(shown->name());
        return false;
    };
    fieldRow(tr("Name:"), name);
    actor = new BoundTextField;
    actor->setObjectName(QStringLiteral("charactersActor"));
    actorStack = fieldRow(tr("Actor:"), actor);
    descriptionField = new BoundTextField;
    descriptionField->setObjectName(QStringLiteral("charactersDetails"));
    descriptionField->setAutogrows();
    descriptionField->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    fieldRow(tr("Details:"), descriptionField);
    fields->addStretch();
    top.row->addLayout(fields, 1);

    blocked = new QLabel(tr("You are looking at an older revision: switch to the current one to edit."), content);
    blocked->setObjectName(QStringLiteral("charactersBlocked"));
    blocked->setWordWrap(true);
    column->addWidget(blocked);

    // Facts and attributes, their fields in one column with the name's.
    Translations attributeWords;
    attributeWords[TranslationKey::labelTitle] = loc(LocalizedString::ANALYZE_CHARACTERS_FACTS_NEW_ATTRIBUTE);
    attributeWords[TranslationKey::labelDescription] = loc(LocalizedString::ANALYZE_CHARACTERS_FACTS_ATTRIBUTE_NAME);
    Translations factWords;
    factWords[TranslationKey::labelTitle] = loc(LocalizedString::ANALYZE_CHARACTERS_FACTS_NEW_FACT);
    factWords[TranslationKey::labelDescription] = loc(LocalizedString::ANALYZE_CHARACTERS_FACTS_ENTER_NAME);
    // The 80 equals the caption's minimum width of 70 plus the 10 of spacing in fieldRow. If
    // either of those changes, this sum has to follow, or the tables' fields no longer line up
    // with the name's.
    const int fieldColumn = charactersPagePortraitSide + 24 + 80;
    factsTableVC = new TableViewController(content);
    factsTableVC->setObjectName(QStringLiteral("charactersFacts"));
    factsTableVC->setup(pagePackageManager(), controller(), loc(LocalizedString::ANALYZE_CHARACTERS_FACTS_FACTS),
                        fieldColumn, 0, factWords, loc(LocalizedString::TABLE_VIEWER_CUSTOM_FACTS));
    column->addWidget(factsTableVC);
    attribsTableVC = new TableViewController(content);
    attribsTableVC->setObjectName(QStringLiteral("charactersAttributes"));
    attribsTableVC->setup(pagePackageManager(), controller(), loc(LocalizedString::WRITE_TOOLBAR_ATTRIBUTES),
                          fieldColumn, 0, attributeWords, loc(LocalizedString::TABLE_VIEWER_CUSTOM_ATTS));
    column->addWidget(attribsTableVC);

    // The arc beats.
    arcBeatsStack = new StackedRowsViewController(content);
    arcBeatsStack->setObjectName(QStringLiteral("charactersArcBeats"));
    arcBeatsStack->name = loc(LocalizedString::ANALYZE_CHARACTERS_ARC_BEAT);
    // Starts without a character and therefore without rows; selected() sets the character at the
    // end of the build, before it reloads the stack.
    auto arcBeats = std::make_unique<CharactersStackDelegate>(nullptr, &pagePackageManager(), &controller(), this);
    arcBeats->addAction = [this] { addArcBeat(); };
    arcBeatsStack->delegate = std::move(arcBeats);
    column->addWidget(arcBeatsStack);

    // The sociograms that show the character.
    sociogramSeparation = new QFrame(content);
    static_cast<QFrame *>(sociogramSeparation)->setFrameShape(QFrame::HLine);
    static_cast<QFrame *>(sociogramSeparation)->setFrameShadow(QFrame::Sunken);
    column->addWidget(sociogramSeparation);
    sociogramTitle = charactersPageHeading(loc(LocalizedString::ANALYZE_CHARACTERS_SOCIOGRAMS), content);
    column->addWidget(sociogramTitle);
    sociogramContainer = new QScrollArea(content);
    sociogramContainer->setFrameShape(QFrame::NoFrame);
    sociogramContainer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The container is 134 high around a strip of 120. Vertical scrolling is off, so the 14 to
    // spare keep a horizontal bar of up to that height from covering the pictures.
    sociogramContainer->setFixedHeight(charactersPageSociogramHeight + 14);
    sociogramView = new LittleSociogramView;
    sociogramView->setFixedHeight(charactersPageSociogramHeight);
    sociogramView->store = m_pictureStore.get();
    sociogramView->pictures = &ImageCache::of(pagePackageManager());
    sociogramView->nodePictures = m_nodePictures.get();
    sociogramView->delegate = this;
    sociogramContainer->setWidget(sociogramView);
    column->addWidget(sociogramContainer);

    addMediaButton = addMediaSection(content, column, QStringLiteral("charactersAddMedia"));

    // The book sections tagged with the character.
    sectionsTitle = charactersPageHeading(loc(LocalizedString::SECTION_COMPONENT_LABEL), content);
    column->addWidget(sectionsTitle);
    addNavigatorSection(content, column);
    // The navigator is made for every document, so its pointers can be used without a test, but it
    // shows only in a book, and selected() fills it only there. The actor's row below is the
    // reverse: it shows only outside a book.
    if (!controller().pageQueries().bookBased()) {
        sectionsTitle->hide();
        navigator->hide();
        navigatorGo->hide();
    }

    addCardsSection(content, column);
    column->addStretch();

    blocked->hide();
    actorStack->setVisible(!controller().pageQueries().bookBased());
    // The character is looked up when the picture is moved, not when the page is built, so the
    // offset goes to the media of whoever is shown at that moment.
    movableImageView->changedAction = [this](qreal x, qreal y) { keepPictureOffset(mediaOf(charakter()), x, y); };
    splitter = new SplitBehaviour(*splitView, *this);
    if (selectionObjects().selected(SelectionObjectsKind::character).empty()
        && controller().storyBible().allCharacters().empty())
        form->hide();
    selected();
}

// The unchecked cast holds because buildView() installs exactly this type. Must not be called
// before that, as there is no delegate to refer to.
CharactersStackDelegate &OrganizeCharactersViewController::arcBeatsDelegate() const
{
    return static_cast<CharactersStackDelegate &>(*arcBeatsStack->delegate);
}

// Null when nothing is selected or the selected object is no character. Each caller has to allow
// for that.
Charakter *OrganizeCharactersViewController::charakter() const
{
    return dynamic_cast<Charakter *>(firstSelected(SelectionObjectsKind::character));
}

// Points the whole page at the selected character, or at none: c may be null and is passed on as
// such. It may be called again for the same character, which is how model changes are shown.
void OrganizeCharactersViewController::selected()
{
    Charakter *c = charakter();
    factsTableVC->set(c ? c->facts() : nullptr, {});
    attribsTableVC->set(c ? c->attributes() : nullptr, {});
    showForm(c, {loc(LocalizedString::ORGANIZE_CHARACTERS_NO_CHARACTERS_TEXT), 500, CharactersPictures::noCharacters()});

    // Each field's write is an undo step of its own, named after the field ("Change Actor").
    const auto asStep = [this](const QString &stepName, const std::function<void()> &change) {
        UndoStep::run(controller(), stepName, change);
    };
    // The title is left out on purpose of this list: it is bound to the same "name" below, but
    // gets no undo wrapper here.
    for (Bindable *field : std::initializer_list<Bindable *>{descriptionField, name, actor})
        field->runEdit = asStep;
    descriptionField->bind(c, QStringLiteral("details"), &pagePackageManager(), {}, false);
    name->bind(c, QStringLiteral("name"), &pagePackageManager(), {}, false);
    actor->bind(c, QStringLiteral("actor"), &pagePackageManager(), {}, false);
    charTitle->bind(c, QStringLiteral("name"), &pagePackageManager(), {}, true);
    updatePortrait();

    // Has to come before the reload, because the rows, their layout and their scene filter are
    // taken from the delegate's character. The reload and the sociograms run inside rendering(),
    // as both can draw and store pictures; without it, a change delivered by the storing could
    // start selected() again in the middle of this one.
    arcBeatsDelegate().charakter = c;
    rendering([this, c] {
        arcBeatsStack->reload();
        showSociograms(c);
    });
    mediaVC->reloadData();
    applyRevisionState();
    refreshCards();
    if (controller().pageQueries().bookBased()) {
        navigator->reloadData(c);
        navigator->expandAll();
    }
    m_newName.shown(c, *name);
}

void OrganizeCharactersViewController::showSociograms(Charakter *c)
{
    // Heading, line and strip vanish together when no sociogram shows the character. The strip is
    // still given the character and prepared, so that it does not keep the previous one.
    const bool shows = c && !Sociogram::containing(*c).empty();
    sociogramContainer->setVisible(shows);
    sociogramTitle->setVisible(shows);
    sociogramSeparation->setVisible(shows);
    sociogramView->charakter = c;
    sociogramView->prepare();
    // The strip is as wide as its pictures, so that the container scrolls through them.
    qreal right = 0;
    // The last picture decides, not the widest reach, so the strip must list its pictures from
    // left to right. With pictures at 0 (100 wide) and 110 (90 wide), right ends at 200 and the
    // width becomes 220; an empty strip gets 20.
    for (const LittleSociogramView::Placed &each : sociogramView->strip())
        right = each.x + each.w;
    sociogramView->setFixedWidth(std::max(1, int(right) + 20));
}

void OrganizeCharactersViewController::updatePortrait()
{
    const std::vector<Media *> media = mediaOf(charakter());
    placePicture(*movableImageView, media);
    // Null when the lookup yields no image at all; the page then falls back on its own drawn bust,
    // so the portrait is not left blank.
    const QImage shown = picture(pagePackageManager(), media, QStringLiteral("IconBigCharacter"));
    movableImageView->set(shown.isNull() ? CharactersPictures::bigCharacter() : shown);
}

void OrganizeCharactersViewController::addArcBeat()
{
    Charakter *c = charakter();
    ObjectContext *context = pagePackageManager().objectContext();
    if (!c || !context)
        return;
    // The step lasts until the method returns, so the creation and the three values below are
    // undone as one. It starts after the test for a character, so a refused call leaves no step
    // behind.
    const UndoStep step(controller(), QStringLiteral("New Arc Beat"));
    ArcBeat *beat = newArcBeat(*context, &controller().revision());
    if (!beat)
        return;
    beat->setCharakter(c);
    beat->setContent(QString());
    // Without a scene the new row takes the plain layout and its strip stays hidden, until a scene
    // is chosen in the row.
    beat->setScene(nullptr);
}

void OrganizeCharactersViewController::clicked(Sociogram &sociogram)
{
    if (context().sociogramSelectedInArcBeat)
        context().sociogramSelectedInArcBeat(sociogram);
}

std::vector<Media *> OrganizeCharactersViewController::mediaArray()
{
    return mediaOf(charakter());
}

Media *OrganizeCharactersViewController::newMedia(const QString &path, qint64 order)
{
    return newMediaOf(charakter(), [&](ObjectContext &context, Revision *revision, Charakter &shown) {
        return newCharakterMedia(context, revision, &shown, path, QString(), order);
    });
}

QList<Card *> OrganizeCharactersViewController::cards() const
{
    return cardsOf(charakter());
}

void OrganizeCharactersViewController::revisionChanged()
{
    characterList->reload(&controller().revision());
    StoryBiblePage::revisionChanged();
}

// Goes from cheap to costly: media and portrait first, then stale pictures are dropped, then as
// little as possible is rebuilt, and last a new arc beat is scrolled into view. Dropping the
// pictures comes before the test for a running build, so that the postponed refresh already draws
// them anew.
void OrganizeCharactersViewController::coreDataNotification(const CoreDataNotificationObject &info)
{
    if (mediaVC)
        mediaVC->handle(info);
    if (info.containsAny<CharakterMedia, Charakter>())
        updatePortrait();
    // Clears the images of the whole package, not just those of the changed media; the sociogram
    // strip and the arc-beat strips use the same cache.
    if (info.contains<Media>())
        ImageCache::of(pagePackageManager()).clearAll();

    // A stored sociogram picture goes stale with its characters, nodes and relations.
    bool stalePictures = false;
    // Covers every sociogram the changed character appears in, whether or not that character is
    // the one shown. A character in no sociogram leaves stalePictures false, so editing its
    // details alone does not rebuild the page.
    for (ManagedObject *object : info.updated()) {
        if (auto *changed = dynamic_cast<Charakter *>(object)) {
            for (Sociogram *sociogram : Sociogram::containing(*changed)) {
                sociogram->hugeThumbnail.reset();
                stalePictures = true;
            }
        }
    }
    // Does not look for the sociogram that changed, but drops the pictures of all those showing
    // the current character. The flag is set even without a character, so the page is rebuilt in
    // that case too.
    if (info.containsAny<Sociogram, SociogramNode, SociogramRelation>()) {
        if (Charakter *c = charakter()) {
            for (Sociogram *sociogram : Sociogram::containing(*c))
                sociogram->hugeThumbnail.reset();
        }
        stalePictures = true;
    }
    std::vector<ArcBeat *> inserted;
    for (ManagedObject *object : info.inserted())
        if (auto *beat = dynamic_cast<ArcBeat *>(object))
            inserted.push_back(beat);
    const bool rebuild = stalePictures || info.containsAny<IdeaCollection, Card>();
    // Storing a rendered picture delivers the changes still pending, in the middle of building rows:
    // they are answered once the building is done.
    if (m_rendering > 0) {
        // Requests add up: once one notification has asked for a refresh, a later one that needs
        // none must not cancel it. rendering() reads and clears the flag.
        m_refreshAfterRendering = m_refreshAfterRendering || rebuild || info.contains<ArcBeat>();
        return;
    }
    // Before selected(), which prepares the strip again and would otherwise meet its old pictures.
    if (stalePictures)
        sociogramView->flushCache();
    // The full rebuild reloads the arc beats as well, so they are reloaded alone only when nothing
    // more is needed. That way the name, actor and details fields are not bound again after a mere
    // change of a beat.
    if (rebuild)
        selected();
    else if (info.contains<ArcBeat>())
        reloadArcBeats();
    for (ArcBeat *beat : inserted) {
        // Runs after the rebuild, because only then do the records include the new row. A beat
        // that belongs to another character matches no row and scrolls nothing.
        for (const CharactersRowView &row : arcBeatsDelegate().viewOwners) {
            if (row.arcBeat != beat || !row.arcBeatView)
                continue;
            QPointer<QScrollArea> scroller = form;
            QPointer<ArcBeatView> view = row.arcBeatView;
            // Posted rather than called directly, so that the new row can be laid out before its
            // position is used. Page and row may be gone by then, hence the weak pointers.
            MainQueue::shared().post([scroller, view] {
                if (scroller && view)
                    scroller->ensureWidgetVisible(view, 0, 20);
            });
        }
    }
}

// Runs work that may draw pictures while m_rendering makes coreDataNotification() only take note
// of changes. It is a counter, so calls may nest: an inner call brings it from 2 back to 1, the
// loop does not start, and the outermost call does the refreshing.
void OrganizeCharactersViewController::rendering(const std::function<void()> &work)
{
    ++m_rendering;
    work();
    --m_rendering;
    // Two passes at most: the second only answers changes the first one's pictures delivered.
    for (int pass = 0; pass < 2 && m_rendering == 0 && m_refreshAfterRendering; ++pass) {
        // Cleared before the reload, so that only changes arriving during this pass set it again.
        // If the first pass causes such a change, the second answers it; if the second does too,
        // the flag stays set until the next call of rendering(). The limit keeps pictures that go
        // on causing changes from looping forever.
        m_refreshAfterRendering = false;
        ++m_rendering;
        sociogramView->flushCache();
        arcBeatsStack->reload();
        // Asks for the character afresh, since the selection may have moved on while the work ran.
        showSociograms(charakter());
        --m_rendering;
    }
}

void OrganizeCharactersViewController::reloadArcBeats()
{
    // Wrapped because making the rows fills their strips, and a strip may have to draw its
    // sociograms.
    rendering([this] { arcBeatsStack->reload(); });
}

void OrganizeCharactersViewController::selectionObjectsDidChange(SelectionObjectsCategory, SelectionObjectsKind kind,
                                                                 const SelectedObjects &, bool)
{
    // A sociogram chosen on the way to the sociogram tab does not change the character shown.
    if (kind == SelectionObjectsKind::character)
        selected();
}

void OrganizeCharactersViewController::viewDidAppear()
{
    StoryBiblePage::viewDidAppear();
    selectionObjects().activate();
    const std::vector<Charakter *> all = controller().storyBible().allCharacters();
    // With a selection in place this changes nothing, and no change of selection would then
    // refresh the page; that is why selected() is called explicitly afterwards. In a document
    // without characters null is passed.
    selectFirstIfNone(SelectionObjectsKind::character, all.empty() ? nullptr : all.front());
    selected();
    // Asked again at each appearance, so that the actor's row follows the document's kind as it is
    // now, not as it was when the page was built.
    actorStack->setVisible(!controller().pageQueries().bookBased());
    characterList->makeFirstResponder();
}
