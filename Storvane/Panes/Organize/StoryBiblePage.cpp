/*
 * Carries what the story-bible pages share: following the editor controller and the pane's
 * selection while shown, locking the fields on an older revision, switching between the form and
 * its empty-state picture, and building the common parts of the form. A page calls addSplitView()
 * and then addFormSide(), which records the widgets that showForm() and layoutFormSide() work on;
 * the other builders add to the column it returns. showEvent() registers the page and catches up
 * with a change of revision, and hideEvent() and the destructor take the registration back.
 * Lifetime tokens tell whether the controller and the selection still exist.
 */
#include "StoryBiblePage.h"

#include "BoundNavigator.h"

#include "Kit/Binding/BoundTextField.h"
#include "Kit/CardStrip/CharactersCardView.h"
#include "Kit/Controls/ImageViews.h"
#include "Kit/Controls/SVButton.h"
#include "Kit/Lists/ImageCacheStore.h"
#include "Kit/Lists/ListViewBase.h"
#include "Kit/Media/GMediaViewController.h"
#include "Kit/Media/ImageViewController.h"
#include "Kit/OptionPopUp/Popover.h"
#include "Kit/Panes/Jumps.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorRevisions.h"
#include "Editor/NotchKind.h"
#include "Editor/UndoStep.h"
#include "Model/Media.h"
#include "Model/Revisionable.h"
#include "ObjectStore/ManagedObject.h"
#include "Services/ImageAdapter.h"
#include "Services/NamedColors.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFile>
#include <QLabel>
#include <QVBoxLayout>
#include <QScrollArea>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTextDocument>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QSignalBlocker>
#include <QSplitter>

#include <algorithm>

namespace {

// Shows a title band's stored name again when its width changes, so that the ellipsis follows the width.
class TitleBandWidthWatch : public QObject
{
public:
    explicit TitleBandWidthWatch(BoundTextField &band) : QObject(&band), m_band(band), m_viewport(band.viewport())
    {
        // The watch is a child of the band, so the filter is gone once the band is.
        m_viewport->installEventFilter(this);
    }

    // The band is not asked for anything before the event is known to be its viewport's resize: while the
    // band is destroyed its children still send events here, and it is no longer a text field then.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The stored name has to be written back before it is shortened again: the band's text may
        // already be cut, and an ellipsis made from that could never give letters back when the
        // band grows. A band without an object, or whose object has left its context, is left
        // alone.
        if (event->type() == QEvent::Resize && watched == m_viewport && m_band.object
            && !m_band.object->removedFromContext())
            m_band.objectStateToControl();
        // Returning false lets the resize go on to the viewport, which still needs it.
        return false;
    }

private:
    BoundTextField &m_band;
    QObject *const m_viewport;
};

bool isListsCreateOrDestroy(const QAbstractButton &button)
{
    // Only the direct parent is looked at, so a button nested deeper inside a list is treated like
    // any other button of the page.
    const auto *list = dynamic_cast<const ListViewBase *>(button.parentWidget());
    return list && (&button == list->createButton || &button == list->destroyButton);
}

} // namespace

// The context's controller and pane description are dereferenced at once and must not be null. The
// tokens taken from them are asked later, since a page can be hidden or destroyed after either is
// gone.
StoryBiblePage::StoryBiblePage(const OrganizePageContext &context, QWidget *parent)
    : CardFriendlyController(parent)
    , m_context(context)
    , m_controllerAlive(context.controller->lifetime())
    , m_selectionAlive(context.paneDescription->selectionObjects().lifetime())
{
    packageManager = context.packageManager;
    layers = context.cardStripLayers;
}

StoryBiblePage::~StoryBiblePage()
{
    // A page can be destroyed without having been hidden first. If hideEvent() has already run,
    // this call does nothing.
    unregisterDelegates();
    delete m_largePicture;
}

SelectionObjects &StoryBiblePage::selectionObjects() const
{
    return paneDescription().selectionObjects();
}

// While hidden, the page is not registered and hears of no changes, so each show compares the
// controller's revision with the one followed last and with that of the selected elements.
void StoryBiblePage::showEvent(QShowEvent *event)
{
    registerDelegates();
    if (!m_controllerAlive.expired() && !m_selectionAlive.expired()) {
        const Revision *shown = &controller().revision();
        // A story-bible element the pane's selection holds of another revision (the selection outlives
        // the pages) is another revision's page's.
        bool another = false;
        for (const SelectionObjectsKind kind :
             {SelectionObjectsKind::character, SelectionObjectsKind::location, SelectionObjectsKind::organizeProps}) {
            // An empty selection gives null, which the cast passes on. An element that has left
            // its context is skipped before its revision is read.
            const auto *element = dynamic_cast<const Revisionable *>(firstSelected(kind));
            another = another || (element && !element->removedFromContext() && element->revision() != shown);
        }
        // While m_followedRevision is null there is nothing to compare with, and only a selected
        // element of another revision leads to revisionChanged(). That call is virtual, so a
        // page's override takes part in it.
        if ((m_followedRevision && m_followedRevision != shown) || another)
            revisionChanged();
        else if (!controller().revisions().isLastRevision())
            // The sections make their rows anew as they are shown, before the page: on an older revision
            // those rows are read only, as every field of the page.
            applyRevisionState();
        // Recorded whichever branch was taken, so that the next show compares with the revision
        // shown now.
        m_followedRevision = shown;
    }
    CardFriendlyController::showEvent(event);
}

void StoryBiblePage::hideEvent(QHideEvent *event)
{
    unregisterDelegates();
    CardFriendlyController::hideEvent(event);
}

void StoryBiblePage::registerDelegates()
{
    // Showing a page that is already registered must not add it twice, and with either partner
    // gone it registers with neither.
    if (m_registered || m_controllerAlive.expired() || m_selectionAlive.expired())
        return;
    controller().delegates().add(*this, false);
    selectionObjects().add(*this);
    m_registered = true;
}

void StoryBiblePage::unregisterDelegates()
{
    if (!m_registered)
        return;
    // The two tokens are tested separately: if only the controller has gone, the page still has to
    // leave the selection, which would otherwise keep a pointer to it.
    m_registered = false;
    if (!m_controllerAlive.expired())
        controller().delegates().remove(*this);
    if (!m_selectionAlive.expired())
        selectionObjects().remove(*this);
}

void StoryBiblePage::revisionChanged()
{
    // Noting the revision here keeps the next showEvent() from taking the same change for a new
    // one.
    if (!m_controllerAlive.expired())
        m_followedRevision = &controller().revision();
    applyRevisionState();
}

void StoryBiblePage::applyRevisionState()
{
    // Without a controller there is no revision to ask about, and the page counts as being on the
    // last one.
    const bool last = m_controllerAlive.expired() || controller().revisions().isLastRevision();
    QList<QWidget *> views = findChildren<QWidget *>();
    // findChildren() returns only descendants, so the page itself is put in front.
    views.prepend(this);
    for (QWidget *view : std::as_const(views)) {
        // A pop-up is a button that writes its choice at once (a prop's state, its provider).
        if (qobject_cast<QLineEdit *>(view) || qobject_cast<QTextEdit *>(view) || qobject_cast<QPlainTextEdit *>(view)
            || qobject_cast<QComboBox *>(view) || qobject_cast<MovableImageView *>(view)) {
            view->setEnabled(last);
        } else if (auto *button = qobject_cast<QAbstractButton *>(view)) {
            // A list's add and remove buttons follow its rows and the revision by themselves: "−" stays
            // off while the list is empty.
            if (isListsCreateOrDestroy(*button))
                continue;
            // The navigator's button waits for a selected row, whatever the revision.
            button->setEnabled(button == navigatorGo.data() ? false : last);
        }
    }
    // This follows the loop, which has also switched the ordinary buttons inside the gallery, so
    // the gallery's own rule is applied last.
    if (mediaVC)
        mediaVC->setGalleryEnabled(last);
    if (blocked)
        blocked->setVisible(!last);
}

// Only the first media counts. An empty list, an empty path, a missing file, a file that cannot be
// opened and data that cannot be decoded all lead to the shipped picture of the fallback name, and
// to a null image if there is none.
QImage StoryBiblePage::picture(const PackageManager &packageManager, const std::vector<Media *> &mediaInOrder,
                               const QString &fallbackName)
{
    if (!mediaInOrder.empty() && mediaInOrder.front() && !mediaInOrder.front()->path().isEmpty()) {
        if (const std::optional<QString> file = CacheLoaders::assetFile(packageManager, mediaInOrder.front()->path())) {
            QFile asset(*file);
            if (asset.open(QIODevice::ReadOnly)) {
                if (std::optional<QImage> image
                    = CacheLoaders::decodedNoBiggerThan(asset.readAll(), QSize(pictureBox, pictureBox)))
                    return *image;
            }
        }
    }
    return ImageAdapter::shippedImage(fallbackName).value_or(QImage());
}

Media *StoryBiblePage::createMedia(const QString &path)
{
    if (m_controllerAlive.expired())
        return nullptr;
    // The step is a named local so that it lasts until the function returns: the media is made
    // while it is open. As an unnamed temporary it would end before newMedia() runs.
    const UndoStep step(controller(), QStringLiteral("Add Picture"));
    return newMedia(path, newMediaOrder);
}

void StoryBiblePage::doubleClicked(const QImage &image, QWidget *anchor)
{
    // One large picture at a time: the former popover goes before the next is made. Deleting null
    // is harmless.
    delete m_largePicture;
    auto *viewer = new ImageViewController;
    viewer->imageView()->setImage(image);
    auto *popover = new Popover(viewer, this);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setContentSize(ImageViewController::preferredContentSize(image, anchor ? anchor : this));
    m_largePicture = popover;
    QWidget *view = anchor ? anchor : this;
    popover->show(view->rect(), view, Popover::Edge::Left);
}

void StoryBiblePage::jumpToWriter(BaseItem &item)
{
    // If the pane's document gives no JumpingDocument, the jump is silently dropped.
    if (JumpingDocument *document = Jumps::documentOf(paneDescription().document()))
        Jumps::toWriter(*document, item);
}

QSplitter *StoryBiblePage::addSplitView()
{
    // This installs the page's own layout, and a widget can have only one, so it is to be called
    // once for each page.
    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setHandleWidth(1);
    split->setChildrenCollapsible(false);
    pageLayout->addWidget(split);
    return split;
}

void StoryBiblePage::layoutFormSide()
{
    if (!m_formSide)
        return;
    // The form and the container lie on top of each other and no layout manages them, so both get
    // the full area by hand.
    const QRect whole = m_formSide->formSide->rect();
    m_formSide->container->setGeometry(whole);
    m_formSide->form->setGeometry(whole);
}

void StoryBiblePage::resizeEvent(QResizeEvent *event)
{
    CardFriendlyController::resizeEvent(event);
    layoutFormSide();
}

void StoryBiblePage::showForm(bool entity, const EmptyForm &empty)
{
    if (!m_formSide)
        return;
    // One of the two is visible at a time. With entity true the form shows and hideIf removes the
    // placeholder; with false the container shows and the placeholder covers it.
    m_formSide->form->setVisible(entity);
    m_formSide->container->setVisible(!entity);
    layoutFormSide();
    PlaceholderRequest request;
    request.explanation = empty.explanation;
    request.cover = m_formSide->container;
    request.root = m_formSide->formSide;
    request.hideIf = !entity;
    request.width = empty.width;
    request.bgColor = namedColorPaperColor().current();
    request.image = empty.image;
    EmptyState::toggle(request);
}

// Gives null for an empty selection and also when the first selected item is not a managed object:
// get_if returns null for another alternative instead of throwing.
ManagedObject *StoryBiblePage::firstSelected(SelectionObjectsKind kind) const
{
    const SelectedObjects &objects = selectionObjects().objectsFor(SelectionObjectsCategory::select, kind);
    if (objects.empty())
        return nullptr;
    const auto *object = std::get_if<ManagedObject *>(&objects.front());
    return object ? *object : nullptr;
}

void StoryBiblePage::selectFirstIfNone(SelectionObjectsKind kind, ManagedObject *first)
{
    // An existing selection is kept as it is, and with no first object to offer nothing is
    // selected.
    if (selectionObjects().selected(kind).empty() && first)
        selectionObjects().select(SelectionObjectsCategory::select, kind, std::optional<SelectedObject>(first), true);
}

void StoryBiblePage::placePicture(MovableImageView &view, const std::vector<Media *> &media)
{
    // Without a picture the view keeps the offsets it had, as nothing below is reached.
    if (media.empty() || media.front()->path().isEmpty())
        return;
    view.x = media.front()->x();
    view.y = media.front()->y();
    // The deltas go back to zero so that no movement of the picture shown before is carried over
    // to this one.
    view.deltaX = 0;
    view.deltaY = 0;
}

void StoryBiblePage::keepPictureOffset(const std::vector<Media *> &media, qreal x, qreal y)
{
    if (media.empty())
        return;
    // The offset is narrowed to float: a double of 0.1 is handed on as about 0.1000000015, so a
    // stored offset should not be compared exactly with the view's.
    media.front()->setX(static_cast<float>(x));
    media.front()->setY(static_cast<float>(y));
}

StoryBiblePage::FormSide StoryBiblePage::addFormSide(QSplitter &split, const QString &name)
{
    FormSide side{};
    side.formSide = new QWidget(&split);
    side.formSide->setObjectName(name + QStringLiteral("FormSide"));
    split.addWidget(side.formSide);
    // The index is looked up because it depends on how many columns the splitter already holds.
    split.setStretchFactor(split.indexOf(side.formSide), 1);
    side.container = new QWidget(side.formSide);
    side.container->setObjectName(name + QStringLiteral("Container"));
    side.form = new QScrollArea(side.formSide);
    side.form->setFrameShape(QFrame::NoFrame);
    side.form->setWidgetResizable(true);
    // Made without a parent, since setWidget() below hands it to the scroll area, which then owns
    // it.
    side.content = new QWidget;
    side.content->setObjectName(name + QStringLiteral("Form"));
    side.form->setWidget(side.content);
    side.column = new QVBoxLayout(side.content);
    side.column->setContentsMargins(30, 24, 30, 24);
    side.column->setSpacing(14);
    // Until this copy is kept, showForm() and layoutFormSide() return without doing anything.
    m_formSide = side;
    return side;
}

// The returned row holds only the picture, aligned to the top, so fields the caller appends stand
// to its right.
StoryBiblePage::FormTop StoryBiblePage::addFormTop(QWidget &content, QVBoxLayout &column, const FormTopNames &names)
{
    FormTop top{};
    top.title = makeTitleBand(&content, names.title, names.titleHeight);
    column.addWidget(top.title);
    top.row = new QHBoxLayout;
    top.row->setSpacing(24);
    top.picture = new MovableImageView(&content);
    top.picture->setObjectName(names.picture);
    top.picture->setFixedSize(names.pictureSide, names.pictureSide);
    top.row->addWidget(top.picture, 0, Qt::AlignTop);
    column.addLayout(top.row);
    return top;
}

BoundTextField *StoryBiblePage::makeTitleBand(QWidget *parent, const QString &objectName, int height)
{
    auto *band = new BoundTextField(parent);
    band->setObjectName(objectName);
    band->setReadOnly(true);
    band->setFrameShape(QFrame::NoFrame);
    // The band is a display only: with read-only text and no focus, neither a click nor the tab
    // key puts the keyboard into it.
    band->setFocusPolicy(Qt::NoFocus);
    band->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    band->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    band->setFixedHeight(height);
    band->document()->setDocumentMargin(10);
    band->setStyleSheet(QStringLiteral("background: rgb(58, 58, 60); padding-left: 8px;"));
    band->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Works on the text the band holds at the time and replaces it with the shortened capitals, so
    // the full name must be in the band beforehand.
    band->decorateString = [band] {
        QFont font = band->font();
        font.setBold(true);
        font.setPointSizeF(20);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 4);
        // One line: a name longer than the band ends in an ellipsis instead of being cut mid-word.
        const int room = band->viewport()->width() - 2 * int(band->document()->documentMargin()) - 4;
        // With a viewport 300 pixels wide and the document margin of 10, the room is 300 - 20 - 4
        // = 276. Below 24 pixels the result would be negative, and max() makes it 0.
        const QString shown = QFontMetrics(font).elidedText(band->toPlainText().toUpper(), Qt::ElideRight,
                                                            std::max(room, 0));
        QTextCharFormat format;
        format.setFont(font);
        format.setForeground(Qt::white);
        // Clearing and inserting are decoration, not edits. With the document's signals blocked,
        // its listeners do not take the shortened capitals for a change of the name.
        const QSignalBlocker quiet(band->document());
        band->document()->clear();
        QTextCursor cursor(band->document());
        cursor.insertText(shown, format);
    };
    // No pointer is kept because the band owns the watch as its child.
    new TitleBandWidthWatch(*band);
    return band;
}

QPushButton *StoryBiblePage::addMediaSection(QWidget *content, QVBoxLayout *column, const QString &buttonName)
{
    auto *mediaRow = new QHBoxLayout;
    auto *addMedia = new QPushButton(tr("Add Picture…"), content);
    addMedia->setObjectName(buttonName);
    mediaRow->addWidget(addMedia);
    mediaRow->addStretch();
    column->addLayout(mediaRow);
    mediaVC = new GMediaViewController(content);
    // Every row of pictures whole: the form scrolls rather than squeeze the gallery.
    mediaVC->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    mediaVC->controller = &controller();
    mediaVC->packageManager = &pagePackageManager();
    mediaVC->delegate = this;
    column->addWidget(mediaVC);
    // Naming the page as the receiver ends the connection with the page, and the gallery is tested
    // at each click.
    connect(addMedia, &QPushButton::clicked, this, [this] {
        if (mediaVC)
            mediaVC->addToMedia();
    });
    return addMedia;
}

void StoryBiblePage::addNavigatorSection(QWidget *content, QVBoxLayout *column)
{
    navigator = new BoundNavigator(content);
    navigatorGo = new SVButton(SVButton::Options{.label = tr("Go")}, content);
    navigator->setButton(navigatorGo);
    // The controller is used directly here, so the section must be built while it is alive.
    navigator->root = &controller().rootItem();
    navigator->jumpToWriter = [this](BaseItem &item) { jumpToWriter(item); };
    auto *navigatorRow = new QHBoxLayout;
    navigatorRow->addWidget(navigator, 1);
    navigatorRow->addWidget(navigatorGo, 0, Qt::AlignBottom);
    column->addLayout(navigatorRow);
    // It lists the book's items bound to the entity; a screenplay binds none, and its "Not used in the
    // script yet" would be false for a place in a scene heading or a prop linked to a scene.
    if (!controller().pageQueries().bookBased()) {
        // Both are hidden rather than left out, so the members stay set and other code can use
        // them in either kind of document.
        navigator->hide();
        navigatorGo->hide();
    }
}

void StoryBiblePage::addCardsSection(QWidget *content, QVBoxLayout *column)
{
    cardsTitle = new QLabel(content);
    column->addWidget(cardsTitle);
    auto *cardsScroll = new QScrollArea(content);
    cardsScroll->setFrameShape(QFrame::NoFrame);
    // The strip is as high as one card with a margin above and below it.
    cardsScroll->setFixedHeight(static_cast<int>(cardBox + 2 * margin));
    // The scroll area becomes the owner through setWidget(), as with the form's content.
    cardsView = new CharactersCardView;
    cardsScroll->setWidget(cardsView);
    column->addWidget(cardsScroll);
}
