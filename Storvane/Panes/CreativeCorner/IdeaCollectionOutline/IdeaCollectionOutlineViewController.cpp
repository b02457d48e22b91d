/*
 * Shows the idea collections of the current revision with their cards beneath, and keeps the
 * highlighted row and the shared selection objects in step. A click passes through
 * selectionDidChange into the selection; changes there come back through mirrorSelection, with
 * ignoreCallbacks keeping the one from setting off the other. Model changes reach
 * coreDataNotification, which reloads the collections concerned and then restores the highlight.
 * Row objects, search matches and card texts are cached by object address, so a refresh has to run
 * after a model change before rows are read again.
 */
#include "Panes/CreativeCorner/IdeaCollectionOutline/IdeaCollectionOutlineViewController.h"

#include "Kit/Outline/OutlineModel.h"
#include "Kit/OutlineItems.h"
#include "Kit/OutlineViewUtilities.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/TouchBar/OutlineViewWithTouchbar.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"
#include "Kit/Window/SVWindow.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Model/Card.h"
#include "Model/CardContent.h"
#include "Model/IdeaCollection.h"
#include "Model/Revision.h"
#include "Package/PackageManager.h"
#include "Services/Constants.h"
#include "Services/DarkMode.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Services/StringUtilities.h"

#include "Foundation/FatalError.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Both keys name entries in the pane description. serialize writes them and deserialize reads
// them, so a changed text leaves stored states unread.
const QString IdeaCollectionOutlineViewController::treeSerialisationKey
    = QStringLiteral("IdeaCollectionOutlineViewController-tree serialisation");
const QString IdeaCollectionOutlineViewController::searchContentKey
    = QStringLiteral("IdeaCollectionOutlineViewController-search content");

// One model object's row; the controller keeps it as long as it lives, so the outline finds the same row
// object after every reload.
class IdeaCollectionOutlineViewController::ItemRow final : public OutlineRowObject
{
public:
    explicit ItemRow(ManagedObject *object) : object(object), collection(dynamic_cast<IdeaCollection *>(object)) { }
    // Not owned. The refresh methods drop the rows of deleted objects from m_rows.
    ManagedObject *const object;
    // The object as a collection, null for a card: the view asks every row whether it has rows under it
    // whenever rows come or go.
    IdeaCollection *const collection;
};

namespace {

using Kind = SelectionObjectsKind;
using Category = SelectionObjectsCategory;

// The order counts: mirrorSelection takes the first of these kinds that has an entry. Relations
// are left out because they have no row.
const std::vector<Kind> &outlineCardKinds()
{
    static const std::vector<Kind> kinds{Kind::ideaCard, Kind::ideaImage, Kind::ideaTimeline, Kind::ideaTitleCard};
    return kinds;
}

// Wraps the pointer as ManagedObject *, the form in which outlineLiveObject and the other readers
// look for it.
SelectedObjects outlineObjects(ManagedObject *object)
{
    return SelectedObjects{SelectedObject(object)};
}

// Gives null for an entry that holds no object, for an object of another class and for one removed
// from its context. The object itself must still be allocated, since it is asked about its state.
template<class T>
T *outlineLiveObject(const SelectedObject &selected)
{
    auto *const *object = std::get_if<ManagedObject *>(&selected);
    auto *typed = object ? dynamic_cast<T *>(*object) : nullptr;
    return typed && !typed->removedFromContext() ? typed : nullptr;
}

} // namespace

// Builds the pane from top to bottom: search field, outline, separator line, buttons. The three
// references are kept as plain pointers and must outlive the pane. Listening to the controller
// does not start here but in viewWillAppear.
IdeaCollectionOutlineViewController::IdeaCollectionOutlineViewController(EditorController &controller,
                                                                         PackageManager &packageManager,
                                                                         SelectionObjects &selectionObjects,
                                                                         QWidget *parent)
    : QWidget(parent)
    , m_controller(&controller)
    , m_packageManager(&packageManager)
    , m_selectionObjects(&selectionObjects)
    , m_assets(packageManager)
{
    setObjectName(QStringLiteral("ideaCollectionOutline"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("ideaOutlineSearch"));
    m_search->setPlaceholderText(tr("Search Cards"));
    m_search->setClearButtonEnabled(true);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(8, 8, 8, 6);
    searchRow->addWidget(m_search);
    layout->addLayout(searchRow);
    connect(m_search, &QLineEdit::textChanged, this, [this] { search(); });

    // The empty state covers the outline alone, inside an area of its own, so that the search field and
    // the buttons stay where they are.
    m_outlineArea = new QWidget(this);
    auto *area = new QVBoxLayout(m_outlineArea);
    area->setContentsMargins(0, 0, 0, 0);
    // Made after the search field, because every request for rows reads the search text in
    // childItemsOf.
    m_outline = new OutlineViewWithTouchbar(*this, m_outlineArea);
    m_outline->setObjectName(QStringLiteral("ideaOutline"));
    // The rest of the class relies on this: it takes the first selected row for the only one.
    m_outline->setSelectionMode(QAbstractItemView::SingleSelection);
    // Holds as long as heightOf gives the same height for each row; rows of different heights
    // would need this switched off.
    m_outline->setUniformRowHeights(true);
    // The type that mimeDataFor writes and validateDrop looks for.
    m_outline->outlineModel().setMimeTypes({outlineDraggingType});
    area->addWidget(m_outline);
    layout->addWidget(m_outlineArea, 1);

    m_separator = new QWidget(this);
    m_separator->setObjectName(QStringLiteral("ideaOutlineSeparator"));
    m_separator->setFixedHeight(1);
    m_separator->setAutoFillBackground(true);
    layout->addWidget(m_separator);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ideaOutlineBar"));
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(4, 6, 8, 8);
    buttons->setSpacing(0);
    auto makeButton = [&](const QString &name, const QString &image, const QString &tip) {
        auto *button = new QToolButton(bar);
        button->setObjectName(name);
        button->setAutoRaise(true);
        // A click on a button leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(20, 20);
        button->setIconSize(QSize(16, 16));
        button->setToolTip(tip);
        // Only the name is stored. applyAppearance loads the light or dark picture for it, now and
        // after each palette change. The action button has no picture and shows text.
        if (!image.isEmpty())
            button->setProperty("ideaOutlineImage", image);
        return button;
    };
    m_createButton = makeButton(QStringLiteral("createButton"), QStringLiteral("ListViewAdd"), tr("New Collection"));
    m_destroyButton = makeButton(QStringLiteral("destroyButton"), QStringLiteral("ListViewDelete"),
                                 tr("Delete the Collection"));
    m_action = makeButton(QStringLiteral("actionButton"), QString(), tr("Collection Actions"));
    m_action->setText(QStringLiteral("…"));
    m_action->setFixedWidth(28);
    buttons->addWidget(m_createButton);
    buttons->addWidget(m_destroyButton);
    buttons->addStretch(1);
    buttons->addWidget(m_action);
    layout->addWidget(bar);
    connect(m_createButton, &QToolButton::clicked, this, [this] { create(); });
    connect(m_destroyButton, &QToolButton::clicked, this, [this] { destroyItem(); });
    // The menu opens at the button's lower left corner.
    connect(m_action, &QToolButton::clicked, this,
            [this] { popMenu(m_action->mapToGlobal(QPoint(0, m_action->height()))); });
    setMinimumWidth(200);
    // Comes last, since it works on the buttons, the separator and the outline.
    applyAppearance();
}

// The pane may be destroyed while still shown; without this the controller would keep a pointer to
// it. After viewWillDisappear m_shown is false and nothing is removed twice.
IdeaCollectionOutlineViewController::~IdeaCollectionOutlineViewController()
{
    if (m_shown)
        m_controller->delegates().remove(*this);
}

// --- Rows

ManagedObject *IdeaCollectionOutlineViewController::objectOf(const OutlineRowObject *row) const
{
    // Null stands both for no row and for a row of another class; childrenOf has to tell the two
    // apart.
    const auto *item = dynamic_cast<const ItemRow *>(row);
    return item ? item->object : nullptr;
}

// Makes the row when first asked and gives the same one afterwards. m_rows shares ownership, so
// the bare pointer should not be kept across a refresh, which may drop the entry.
OutlineRowObject *IdeaCollectionOutlineViewController::rowObjectFor(ManagedObject *object)
{
    if (!object)
        return nullptr;
    OutlineRow &row = m_rows[object];
    if (!row)
        row = std::make_shared<ItemRow>(object);
    return row.get();
}

// Callers also pass numbers outside the outline, such as -1 for no selected row, and count on null
// for them.
ManagedObject *IdeaCollectionOutlineViewController::itemAtRow(int row) const
{
    return objectOf(m_outline->itemAtRow(row));
}

// Const although it may add an entry: m_rows is a cache of row objects, filled on demand.
int IdeaCollectionOutlineViewController::rowForItem(ManagedObject *object) const
{
    if (!object)
        return -1;
    // The row object may not be made yet when the outline has not asked for that part of the tree
    // since its last reload; the walk over the shown rows asks for it.
    OutlineRow &row = m_rows[object];
    if (!row)
        row = std::make_shared<ItemRow>(object);
    return m_outline->rowForItem(row.get());
}

QString IdeaCollectionOutlineViewController::searchText() const
{
    return m_search->text();
}

// The result holds until the text changes or a refresh resets m_matches; the reference should not
// be kept beyond that.
const std::vector<Card *> &IdeaCollectionOutlineViewController::matches() const
{
    // Reading a card's text means reading its RTF: the matches are found once per search text and model
    // change, not once per row.
    if (!m_matches || m_matchesText != searchText()) {
        // Stored before the filtering, because the test below compares with m_matchesText.
        m_matchesText = searchText();
        // The search text is not passed to Card::filter: the test is made below, where it can use
        // the texts kept by contentString.
        m_matches = Card::filter(m_controller->revision(), QString());
        if (!m_matchesText.isEmpty())
            std::erase_if(*m_matches, [this](Card *card) { return !card->contains(m_matchesText, contentString(*card)); });
        // The same cards as a set, since matches(item) looks up single cards for every row it
        // filters.
        m_matchSet = std::unordered_set<const Card *>(m_matches->begin(), m_matches->end());
    }
    return *m_matches;
}

// The plain text of a card, or none for a card without content. The entry is kept by the card's
// address, so refreshes remove the entries of deleted cards.
std::optional<QString> IdeaCollectionOutlineViewController::contentString(const Card &card) const
{
    const CardContent *content = card.cardContent();
    if (!content)
        return std::nullopt;
    // Kept by the RTF it was read from: an edited content is read again.
    auto &[rtf, text] = m_contentStrings[&card];
    // A new entry has a null rtf. Comparing alone would not do: Qt counts a null string equal to
    // an empty one, so the text of a card with empty RTF would not be read.
    if (rtf.isNull() || rtf != content->text()) {
        rtf = content->text();
        text = card.contentString();
    }
    return text;
}

// Tells whether the search keeps a row: a card when it is among the matches, a collection when its
// name matches or at least one of its cards does.
bool IdeaCollectionOutlineViewController::matches(ManagedObject *item) const
{
    // Called for its effect: it brings m_matchSet and m_matchesText, both read below, up to date.
    matches();
    if (auto *card = dynamic_cast<Card *>(item))
        return m_matchSet.contains(card);
    auto *collection = dynamic_cast<IdeaCollection *>(item);
    if (!collection)
        return false;
    // A match by name does not bring the cards along. Searching "sea" keeps a collection named
    // "sea notes", but childItemsOf still drops its cards without "sea", so it may show with no
    // rows under it.
    if (StringUtilities::contains(collection->name(), m_matchesText))
        return true;
    for (Card *card : collection->cardsAsArray())
        if (m_matchSet.contains(card))
            return true;
    return false;
}

// The objects shown under an item, in model order; null stands for the top level, and a card has
// none. Dragging uses these indexes too, which is why unfilteredIndex translates them back to the
// full list.
std::vector<ManagedObject *> IdeaCollectionOutlineViewController::childItemsOf(ManagedObject *item) const
{
    std::vector<ManagedObject *> children;
    if (!item) {
        for (IdeaCollection *collection : IdeaCollection::rootChildren(m_controller->revision()))
            children.push_back(collection);
    } else if (auto *collection = dynamic_cast<IdeaCollection *>(item)) {
        for (Card *card : collection->cardsAsArray())
            children.push_back(card);
    }
    if (searchText().isEmpty())
        return children;
    std::erase_if(children, [this](ManagedObject *child) { return !matches(child); });
    return children;
}

std::vector<OutlineRow> IdeaCollectionOutlineViewController::childrenOf(OutlineRowObject *parent)
{
    ManagedObject *item = objectOf(parent);
    // A row without an object must stop here: its null item would otherwise list all the
    // collections beneath it.
    if (parent && !item)
        return {};
    std::vector<OutlineRow> rows;
    for (ManagedObject *child : childItemsOf(item)) {
        // Makes the entry, so that the lookup in the next line gives a filled pointer.
        rowObjectFor(child);
        rows.push_back(m_rows[child]);
    }
    return rows;
}

// Under a search only matching cards count, so a collection with cards can still have nothing to
// open.
bool IdeaCollectionOutlineViewController::isExpandable(OutlineRowObject &row)
{
    const auto *item = dynamic_cast<const ItemRow *>(&row);
    IdeaCollection *collection = item ? item->collection : nullptr;
    if (!collection || collection->removedFromContext())
        return false;
    // Without a search every card is shown: no need to sort them.
    if (searchText().isEmpty())
        return !collection->cards().isEmpty();
    return !childItemsOf(collection).empty();
}

// The bare address serves as the item's identity; it comes back as void * and says nothing of the
// class.
QVariant IdeaCollectionOutlineViewController::itemOf(OutlineRowObject &row)
{
    ManagedObject *object = objectOf(&row);
    return object ? QVariant::fromValue(static_cast<void *>(object)) : QVariant();
}

qreal IdeaCollectionOutlineViewController::heightOf(OutlineRowObject &)
{
    return rowHeight;
}

// Example: the name ListViewAdd in the dark gives :/ideaoutline/ListViewAdd-dark.png, in the light
// the same without -dark.
QImage IdeaCollectionOutlineViewController::iconFor(const QString &name, bool dark) const
{
    // Decoded once: every row paints one.
    const QString file = QStringLiteral(":/ideaoutline/") + name + (dark ? QStringLiteral("-dark") : QString())
        + QStringLiteral(".png");
    const auto cached = m_icons.constFind(file);
    if (cached != m_icons.cend())
        return *cached;
    const QImage image(file);
    // The pictures are Qt resources within the program, so a missing one is a mistake in the
    // program itself and not something to recover from.
    if (image.isNull())
        fatalError(QStringLiteral("The outline icon %1 is missing").arg(name));
    m_icons.insert(file, image);
    return image;
}

// A small picture of the card's image file, kept by its path. A null result makes paint fall back
// to the icon of the card's kind.
QImage IdeaCollectionOutlineViewController::imageCardIcon(const Card &card) const
{
    const QString path = card.imagePath();
    if (path.isEmpty())
        return {};
    const auto cached = m_imageCardIcons.constFind(path);
    if (cached != m_imageCardIcons.cend())
        return *cached;
    QImage icon;
    if (const std::optional<QString> file = m_assets.assetsUrl(path)) {
        const QImage picture(*file);
        // Twice the 18 units that paint gives an icon, so it stays sharp on dense screens. A
        // picture of 400 by 200 becomes 36 by 18.
        if (!picture.isNull())
            icon = picture.scaled(36, 36, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // A null icon is stored as well, so that a missing or unreadable file is not tried again at
    // every paint.
    m_imageCardIcons.insert(path, icon);
    return icon;
}

// Reads everything from the object at each call, so a changed title or name needs a repaint only.
void IdeaCollectionOutlineViewController::paint(QPainter &painter, const QRectF &rect, OutlineRowObject &row,
                                                const OutlineRowState &state)
{
    ManagedObject *object = objectOf(&row);
    // A row can be painted between the deletion of its object and the next refresh; it stays blank
    // then.
    if (!object || object->removedFromContext())
        return;
    QString text;
    QImage icon;
    if (auto *collection = dynamic_cast<IdeaCollection *>(object)) {
        text = collection->descriptionForOutline();
        // A selected row takes the dark icon in the light appearance too, to go with its white
        // text.
        icon = iconFor(collection->iconName(), state.dark || state.selected);
    } else if (auto *card = dynamic_cast<Card *>(object)) {
        // A timeline card always shows its fixed label, an image card only while its title is
        // blank; any other card with a blank title shows a dash.
        text = card->title().trimmed().isEmpty() ? QStringLiteral("-") : card->title();
        if (card->kind() == qint64(CardKind::timeline))
            text = loc(LocalizedString::CREATIVE_CORNER_CARDS_OUTLINE_TIMELINE);
        else if (card->kind() == qint64(CardKind::image) && card->title().trimmed().isEmpty())
            text = loc(LocalizedString::CREATIVE_CORNER_CARDS_OUTLINE_IMAGE_CARD);
        if (card->kind() == qint64(CardKind::image))
            icon = imageCardIcon(*card);
        if (icon.isNull())
            icon = iconFor(card->iconName(), state.dark || state.selected);
    } else {
        fatalError(QStringLiteral("No matching view kind"));
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The icon's square starts 2 from the left edge and is centred in height. The picture is
    // fitted into it without distortion: one of 36 by 18 is drawn 18 by 9 in the middle of the
    // square.
    const QRectF iconRect(rect.left() + 2, rect.center().y() - 9, 18, 18);
    const QSizeF fitted = QSizeF(icon.size()).scaled(iconRect.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(iconRect.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), icon);
    // The text starts 6 after the icon and ends 4 before the right edge: in a row from 0 to 200 it
    // runs from 26 to 196.
    const QRectF textRect(iconRect.right() + 6, rect.top(), rect.right() - iconRect.right() - 10, rect.height());
    painter.setPen(state.selected ? QColor(Qt::white) : state.dark ? QColor(235, 235, 235) : QColor(20, 20, 20));
    painter.setFont(font());
    // simplified() turns line breaks in a title into spaces, so that the text stays on one line.
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(text.simplified(), Qt::ElideRight, int(textRect.width())));
    painter.restore();
}

// --- From the outline to the selection

void IdeaCollectionOutlineViewController::selectionDidChange()
{
    // The outline view calls back while it is being built, before it is ours.
    if (ignoreCallbacks || !m_outline)
        return;
    // The object is fetched once, before the selects below: these can come back through
    // selectionObjectsDidChange, where mirrorSelection moves the highlight.
    const std::vector<int> rows = m_outline->selectedRowIndexes();
    ManagedObject *object = rows.empty() ? nullptr : itemAtRow(rows.front());
    if (auto *collection = dynamic_cast<IdeaCollection *>(object)) {
        // A selected collection leaves no card or relation selected beside it.
        m_selectionObjects->unselect(
            {Kind::ideaCard, Kind::ideaImage, Kind::ideaRelation, Kind::ideaTimeline, Kind::ideaTitleCard});
        m_selectionObjects->select(Category::select, Kind::kindIdeaCollection, outlineObjects(collection), true);
        m_selectionObjects->select(Category::stateCategory, Kind::aggregation, SelectedObjects{qint64(0)}, true);
    } else if (auto *card = dynamic_cast<Card *>(object)) {
        // Stays empty for a card without a collection, which then clears the selected collection.
        SelectedObjects collection;
        if (card->ideaCollection())
            collection = outlineObjects(card->ideaCollection());
        m_selectionObjects->select(Category::select, Kind::kindIdeaCollection, collection, true);
        // All the kinds are emptied before the card is set, so that at no moment cards of two
        // kinds are selected.
        for (const Kind kind : {Kind::ideaImage, Kind::ideaCard, Kind::ideaTitleCard, Kind::ideaTimeline,
                                Kind::ideaRelation})
            m_selectionObjects->select(Category::select, kind, SelectedObjects(), true);
        // The card goes into the list of its own kind; the three others are set to empty.
        const Kind cardKind = card->selectionKind();
        for (const Kind kind : {Kind::ideaImage, Kind::ideaCard, Kind::ideaTitleCard, Kind::ideaTimeline})
            m_selectionObjects->select(Category::select, kind,
                                       kind == cardKind ? outlineObjects(card) : SelectedObjects(), true);
        m_selectionObjects->select(Category::select, Kind::ideaRelation, SelectedObjects(), true);
        m_selectionObjects->select(Category::stateCategory, Kind::aggregation, SelectedObjects{qint64(1)}, true);
    }
}

// --- From the selection to the outline

bool IdeaCollectionOutlineViewController::selectRowOf(ManagedObject *object)
{
    // Lets callers pass the result of outlineLiveObject on without testing it.
    if (!object)
        return false;
    // A card's row exists once its collection's rows were asked for; an expanded collection's are asked
    // for here, as the view would when it lays them out.
    OutlineModel &model = m_outline->outlineModel();
    if (auto *card = dynamic_cast<Card *>(object); card && !card->removedFromContext() && card->ideaCollection()) {
        // A closed collection is not opened for the card's sake. If the card's row then cannot be
        // selected, the false result sends mirrorSelection on to the collection's row.
        const QModelIndex parent = model.indexOf(rowObjectFor(card->ideaCollection()));
        if (parent.isValid() && m_outline->isExpanded(parent))
            model.rowCount(parent);
    }
    // The former value is put back instead of false, because callers such as mirrorSelection have
    // the flag set already and still need it afterwards.
    const bool ignoring = ignoreCallbacks;
    ignoreCallbacks = true;
    const bool selected = m_outline->selectItem(rowObjectFor(object));
    ignoreCallbacks = ignoring;
    return selected;
}

// Moves the highlight to what the selection objects hold, without reporting it back as a click. A
// selected card goes before its collection.
void IdeaCollectionOutlineViewController::mirrorSelection()
{
    const bool ignoring = ignoreCallbacks;
    ignoreCallbacks = true;
    bool done = false;
    for (const Kind kind : outlineCardKinds()) {
        const SelectedObjects &objects = m_selectionObjects->objectsFor(Category::select, kind);
        if (!objects.empty()) {
            // Only the first kind with an entry is tried. If its card is deleted or has no row,
            // done stays false and the collection's row is highlighted.
            done = selectRowOf(outlineLiveObject<Card>(objects.front()));
            break;
        }
    }
    if (!done) {
        const SelectedObjects &collections = m_selectionObjects->objectsFor(Category::select, Kind::kindIdeaCollection);
        if (!collections.empty())
            selectRowOf(outlineLiveObject<IdeaCollection>(collections.front()));
    }
    ignoreCallbacks = ignoring;
}

void IdeaCollectionOutlineViewController::selectionObjectsActivated()
{
    updateMessages();
}

void IdeaCollectionOutlineViewController::selectionObjectsDidChange(SelectionObjectsCategory, SelectionObjectsKind,
                                                                    const SelectedObjects &, bool)
{
    mirrorSelection();
    updateMessages();
}

// Before an object leaves the selection, puts the neighbouring row's object in its place, so that
// deleting the selected item leaves a selection where possible.
void IdeaCollectionOutlineViewController::selectionObjectsWillUnselect(SelectionObjectsCategory category,
                                                                       SelectionObjectsKind kind,
                                                                       const SelectedObject &object)
{
    if (category != Category::select)
        return;
    auto *const *deleted = std::get_if<ManagedObject *>(&object);
    // Objects without a row, relations for one, have no neighbour and are left alone. The row's
    // item is compared as well, to be sure the number belongs to this object.
    const int row = deleted ? rowForItem(*deleted) : -1;
    if (row < 0 || itemAtRow(row) != *deleted)
        return;
    // The row before is tried only when none follows, not when the following one does not fit.
    // Deleting an open collection in row 0 finds its first card in row 1, which is no collection,
    // so the list becomes empty.
    ManagedObject *neighbour = itemAtRow(row + 1);
    if (!neighbour)
        neighbour = itemAtRow(row - 1);
    // The lists of the selection hold one class each, and a card kind cards of that kind only: a neighbour
    // of another class or kind leaves the list empty.
    bool fits = false;
    if (neighbour && !neighbour->removedFromContext()) {
        if (dynamic_cast<IdeaCollection *>(*deleted))
            fits = dynamic_cast<IdeaCollection *>(neighbour) != nullptr;
        else if (auto *card = dynamic_cast<Card *>(neighbour); card && dynamic_cast<Card *>(*deleted))
            fits = card->selectionKind() == kind;
    }
    m_selectionObjects->select(Category::select, kind, fits ? outlineObjects(neighbour) : SelectedObjects(), false);
}

// Brings the empty state and the buttons in line with the selection and the revision. It has to be
// called after a change to either.
void IdeaCollectionOutlineViewController::updateMessages()
{
    const bool hasCollection
        = !m_selectionObjects->objectsFor(Category::select, Kind::kindIdeaCollection).empty();
    PlaceholderRequest request;
    request.effectView = true;
    request.title = loc(LocalizedString::CREATIVE_CORNER_OUTLINE_EMPTY_TITLE);
    request.explanation = loc(LocalizedString::CREATIVE_CORNER_OUTLINE_EMPTY_TEXT);
    request.root = m_outlineArea;
    request.cover = m_outline;
    request.hideIf = !hasCollection;
    request.width = 200;
    request.actionLabel = loc(LocalizedString::CREATIVE_CORNER_OUTLINE_EMPTY_ADD);
    request.action = [this](QWidget *) { create(); };
    request.bgColor = palette().color(QPalette::Window);
    // A placeholder is a tree of widgets: made again only when it comes or goes.
    const bool covered = !m_outlineArea->findChildren<NothingToSeeHereView *>().isEmpty();
    // True only when the state differs: with no cover and no collection it is put up, while with
    // the cover already there and still no collection nothing is done.
    if (covered != !hasCollection)
        EmptyState::toggle(request);
    // The commands test the revision themselves as well; disabling the buttons only shows it
    // beforehand.
    const bool editable = m_controller->revisions().isLastRevision();
    m_action->setEnabled(hasCollection && editable);
    m_destroyButton->setEnabled(hasCollection && editable);
    m_createButton->setEnabled(editable);
}

// --- Model changes

OutlineRow IdeaCollectionOutlineViewController::highlightedRow() const
{
    const QItemSelectionModel *selection = m_outline->selectionModel();
    const QModelIndexList rows = selection ? selection->selectedRows() : QModelIndexList();
    const OutlineModel &model = m_outline->outlineModel();
    // A shared pointer, so that the row lives on through the reload and its address still
    // identifies it in dropHighlightIfGone.
    return rows.isEmpty() ? nullptr : model.rowPointer(model.rowObject(rows.front()));
}

// If the formerly highlighted row has gone, clears whatever the view highlights now. Callers have
// ignoreCallbacks set, or the clearing would pass through selectionDidChange as a click.
void IdeaCollectionOutlineViewController::dropHighlightIfGone(const OutlineRow &highlighted)
{
    if (highlighted && !m_outline->outlineModel().indexOf(highlighted.get()).isValid() && m_outline->selectionModel())
        m_outline->selectionModel()->clearSelection();
}

// Reloads the whole outline. It is the way to go when the search text, the revision or an unknown
// set of objects has changed; refreshRowsOf is the cheaper way for known collections.
void IdeaCollectionOutlineViewController::refreshRows()
{
    const bool ignoring = ignoreCallbacks;
    ignoreCallbacks = true;
    // Has to come before the reload, which asks childrenOf for rows and through it for the
    // matches.
    m_matches.reset();
    // Each key is asked directly, so removed objects must still be allocated when this runs.
    std::erase_if(m_contentStrings, [](const auto &entry) { return entry.first->removedFromContext(); });
    // Rows of deleted objects go, so that a later object at the same address gets a row of its own.
    std::erase_if(m_rows, [](const auto &entry) { return entry.first->removedFromContext(); });
    // The rows that stay keep their places, expansion and selection; only those that came and went are
    // told to the view, which then lays out no more than it must. Each row is painted from its object,
    // so a repaint shows changed names.
    const OutlineRow kept = highlightedRow();
    m_outline->reloadItem(nullptr, true);
    m_outline->viewport()->update();
    dropHighlightIfGone(kept);
    ignoreCallbacks = ignoring;
}

// Reloads only the given collections' rows, and the top level if asked to. The objects in gone
// lose their cached row and text; they must still be allocated, since their class is looked up
// here.
void IdeaCollectionOutlineViewController::refreshRowsOf(const std::vector<IdeaCollection *> &collections,
                                                        bool topLevel, const std::vector<ManagedObject *> &gone)
{
    // Under a search a changed card can make its collection appear or vanish, so reloading single
    // collections is not enough.
    if (!searchText().isEmpty()) {
        refreshRows();
        return;
    }
    const bool ignoring = ignoreCallbacks;
    ignoreCallbacks = true;
    m_matches.reset();
    for (ManagedObject *object : gone) {
        m_rows.erase(object);
        if (auto *card = dynamic_cast<const Card *>(object))
            m_contentStrings.erase(card);
    }
    const OutlineRow kept = highlightedRow();
    OutlineModel &model = m_outline->outlineModel();
    // Goes first, so that a collection that has just come can have its row in m_rows before the
    // loop looks for it.
    if (topLevel)
        model.reloadChildrenOf(nullptr);
    for (IdeaCollection *collection : collections) {
        // Looked up without making a row: a collection whose row was never asked for has nothing
        // to reload. This also skips the null source of a dropped card that had no collection,
        // before it is dereferenced.
        const auto row = m_rows.find(collection);
        if (row != m_rows.end() && !collection->removedFromContext())
            model.reloadChildrenOf(row->second.get());
    }
    m_outline->viewport()->update();
    dropHighlightIfGone(kept);
    ignoreCallbacks = ignoring;
}

// Works out which collections a model change touches and whether the top level changes, then
// leaves the reloading to refreshRowsOf.
void IdeaCollectionOutlineViewController::refreshRowsFor(const CoreDataNotificationObject &info)
{
    std::vector<IdeaCollection *> collections;
    // Skips null and keeps each collection once, so that no rows are reloaded twice.
    const auto add = [&collections](IdeaCollection *collection) {
        if (collection && std::find(collections.begin(), collections.end(), collection) == collections.end())
            collections.push_back(collection);
    };
    // Keys of a collection's own lists: a change there is a change of its cards' rows only.
    static const QStringList listKeys{QStringLiteral("cards"), QStringLiteral("cardRelations"),
                                      QStringLiteral("card2IdeaCollections")};
    bool topLevel = false;
    // A card moved from A to B already names B as its collection while its row still lies under A;
    // both are added. For a deleted card only the row's parent counts.
    for (ManagedObject *object : info.all()) {
        if (auto *card = dynamic_cast<Card *>(object)) {
            if (!card->removedFromContext())
                add(card->ideaCollection());
            // The collection that shows the card's row, which a moved or deleted card leaves.
            if (const auto row = m_rows.find(card); row != m_rows.end())
                add(dynamic_cast<IdeaCollection *>(objectOf(m_outline->parentForItem(row->second.get()))));
        } else if (auto *collection = dynamic_cast<IdeaCollection *>(object)) {
            add(collection);
            const std::vector<ManagedObject *> &updated = info.updated();
            const auto keys = info.changes().constFind(collection);
            // True only for an updated collection whose changed keys are known and all list keys.
            // The test for emptiness is needed because all_of is true for an empty list. A change
            // to cards alone reloads that collection's rows; with one other key besides, the top
            // level is reloaded too.
            const bool onlyLists = std::find(updated.begin(), updated.end(), object) != updated.end()
                && keys != info.changes().cend() && !keys->isEmpty()
                && std::all_of(keys->begin(), keys->end(), [](const QString &key) { return listKeys.contains(key); });
            topLevel = topLevel || !onlyLists;
        }
    }
    refreshRowsOf(collections, topLevel, info.deleted());
}

void IdeaCollectionOutlineViewController::coreDataNotification(const CoreDataNotificationObject &info)
{
    ignoreCallbacks = true;
    // The rows come first: the highlight can only be set on rows that exist.
    refreshRowsFor(info);
    bool done = false;
    // Unlike mirrorSelection, this goes on to the next kind when a selected card's row cannot be
    // highlighted.
    for (const Kind kind : {Kind::ideaCard, Kind::ideaTimeline, Kind::ideaTitleCard, Kind::ideaImage}) {
        const SelectedObjects &objects = m_selectionObjects->objectsFor(Category::select, kind);
        if (!objects.empty() && selectRowOf(outlineLiveObject<Card>(objects.front()))) {
            done = true;
            break;
        }
    }
    // With no card's row to highlight, the selected collection's row is taken; with no collection
    // selected either, the first one of the revision is put into the selection.
    if (!done) {
        const SelectedObjects &collections = m_selectionObjects->objectsFor(Category::select, Kind::kindIdeaCollection);
        if (!collections.empty())
            selectRowOf(outlineLiveObject<IdeaCollection>(collections.front()));
        else if (IdeaCollection *first = IdeaCollection::first(m_controller->revision()))
            m_selectionObjects->select(Category::select, Kind::kindIdeaCollection, outlineObjects(first), true);
    }
    ignoreCallbacks = false;
    updateMessages();
}

void IdeaCollectionOutlineViewController::itemDidExpand(OutlineRowObject &)
{
    if (ignoreCallbacks || !m_outline)
        return;
    // Opening a collection can give the selected card its row. The highlight, which may have
    // rested on the collection until then, moves to the card.
    ignoreCallbacks = true;
    const SelectedObjects &cards = m_selectionObjects->objectsFor(Category::select, Kind::ideaCard);
    const SelectedObjects &collections = m_selectionObjects->objectsFor(Category::select, Kind::kindIdeaCollection);
    if (!cards.empty())
        selectRowOf(outlineLiveObject<Card>(cards.front()));
    else if (!collections.empty())
        selectRowOf(outlineLiveObject<IdeaCollection>(collections.front()));
    ignoreCallbacks = false;
}

// For a change of revision: reloads the rows, clears the selection and the search hits, and starts
// again at the first collection, if there is one.
void IdeaCollectionOutlineViewController::reloadData()
{
    refreshRows();
    // Nothing of the revision left stays selected: the board, the inspector and the search hits would
    // otherwise show objects of another revision.
    for (const Kind kind : {Kind::kindIdeaCollection, Kind::ideaCard, Kind::ideaTitleCard, Kind::ideaImage,
                            Kind::ideaTimeline, Kind::ideaRelation})
        m_selectionObjects->select(Category::select, kind, SelectedObjects(), true);
    for (const Kind kind : {Kind::ideaCard, Kind::ideaTitleCard, Kind::ideaImage, Kind::ideaTimeline})
        m_selectionObjects->select(Category::search, kind, SelectedObjects(), false);
    if (IdeaCollection *first = IdeaCollection::first(m_controller->revision())) {
        m_selectionObjects->select(Category::select, Kind::kindIdeaCollection, outlineObjects(first), true);
        m_selectionObjects->select(Category::stateCategory, Kind::aggregation, SelectedObjects{qint64(0)}, true);
    }
    // The hit lists were emptied above; searching again fills them with cards of the revision now
    // shown.
    if (!searchText().isEmpty())
        search();
    mirrorSelection();
    updateMessages();
}

// --- Search

void IdeaCollectionOutlineViewController::search()
{
    // Runs at every change of the text. The rows are filtered anew first, then the hits are
    // published by kind for other views to show.
    refreshRows();
    const QString text = searchText();
    // Publishes only that a search is on, not its text: the entry is the number 1, and the list is
    // empty without a search.
    m_selectionObjects->select(Category::search, Kind::searchString,
                               text.isEmpty() ? SelectedObjects() : SelectedObjects{qint64(1)}, true);
    SelectedObjects byKind[4];
    // With an empty text the matches are not narrowed down, so the lists then hold all the cards
    // that Card::filter gave.
    for (Card *card : matches()) {
        switch (card->kind()) {
        case qint64(CardKind::title):
            byKind[1].emplace_back(static_cast<ManagedObject *>(card));
            break;
        case qint64(CardKind::image):
            byKind[2].emplace_back(static_cast<ManagedObject *>(card));
            break;
        case qint64(CardKind::timeline):
            byKind[3].emplace_back(static_cast<ManagedObject *>(card));
            break;
        default:
            byKind[0].emplace_back(static_cast<ManagedObject *>(card));
        }
    }
    // Must keep the order of the indexes used in the switch: 0 is the default case, 1 title, 2
    // image, 3 timeline cards.
    const Kind kinds[4] = {Kind::ideaCard, Kind::ideaTitleCard, Kind::ideaImage, Kind::ideaTimeline};
    // Empty lists are set too, so that no hits of the former search remain.
    for (int i = 0; i < 4; ++i)
        m_selectionObjects->select(Category::search, kinds[i], byKind[i], false);
    // Shorter texts leave the expansion as it is. Collections opened here are not closed again
    // when the text is cleared.
    if (text.size() >= expansionLength) {
        // Otherwise each opened row would move the highlight through itemDidExpand;
        // mirrorSelection does it once at the end.
        ignoreCallbacks = true;
        for (ManagedObject *collection : childItemsOf(nullptr)) {
            // The filter keeps a collection exactly when its name or one of its cards matches.
            OutlineRowObject *row = rowObjectFor(collection);
            if (!m_outline->isItemExpanded(row))
                m_outline->expandItem(row);
        }
        ignoreCallbacks = false;
    }
    mirrorSelection();
}

// --- State between showings

void IdeaCollectionOutlineViewController::serialize(PaneDescription &paneDescription) const
{
    // The text is stored beside the expansion, because the expanded rows are those the filter
    // showed at the time.
    paneDescription.dynamicValues.insert(treeSerialisationKey, expansionSerialization(*m_outline));
    paneDescription.dynamicValues.insert(searchContentKey, searchText());
}

void IdeaCollectionOutlineViewController::deserialize(PaneDescription &paneDescription)
{
    const QVariant tree = paneDescription.dynamicValues.value(treeSerialisationKey);
    const QVariant text = paneDescription.dynamicValues.value(searchContentKey);
    {
        // Keeps setText from starting search(), which would publish hits and open collections
        // before the stored expansion is applied.
        const QSignalBlocker quiet(m_search);
        m_search->setText(text.typeId() == QMetaType::QString ? text.toString() : QString());
    }
    // The text first, so that the rows to expand are the ones the filter shows.
    if (!m_search->text().isEmpty())
        refreshRows();
    // A description without a stored tree gives an invalid value; the expansion then stays as it
    // is.
    if (tree.typeId() == QMetaType::QVariantList) {
        ignoreCallbacks = true;
        expansionDeserialisation(*m_outline, tree.toList());
        ignoreCallbacks = false;
    }
    mirrorSelection();
}

// --- Life cycle

void IdeaCollectionOutlineViewController::viewWillAppear()
{
    // A second call without a disappearance in between must not register the pane twice.
    if (m_shown)
        return;
    m_shown = true;
    m_controller->delegates().add(*this, false);
    // Changes made while the pane was hidden were not reported to it, so all rows are read anew.
    refreshRows();
}

void IdeaCollectionOutlineViewController::viewDidAppear()
{
    mirrorSelection();
    updateMessages();
}

void IdeaCollectionOutlineViewController::viewWillDisappear()
{
    // Pairs with viewWillAppear; the destructor relies on m_shown to know whether the pane is
    // still registered.
    if (!m_shown)
        return;
    m_shown = false;
    m_controller->delegates().remove(*this);
}

void IdeaCollectionOutlineViewController::makeFirstResponder()
{
    // The outline takes the plain Qt focus only when the window helper reports that it set none.
    if (!SVWindow::makeDefaultFirstResponder(*m_outline))
        m_outline->setFocus(Qt::OtherFocusReason);
}

void IdeaCollectionOutlineViewController::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Setting the palettes of the separator and the outline sends the change to those children,
    // not to this widget, so this does not call itself again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyAppearance();
}

void IdeaCollectionOutlineViewController::applyAppearance()
{
    const bool dark = appearanceOf(palette()) == Appearance::Dark;
    // Only the two buttons with a picture name; iconFor would end the program on the action
    // button's missing one.
    for (QToolButton *button : {m_createButton, m_destroyButton})
        button->setIcon(QIcon(QPixmap::fromImage(iconFor(button->property("ideaOutlineImage").toString(), dark))));
    QPalette separator = m_separator->palette();
    separator.setColor(QPalette::Window, dark ? QColor(70, 70, 72) : QColor(214, 214, 214));
    m_separator->setPalette(separator);
    // The outline lies on the column's own background, as the other planning lists do.
    QPalette clear = m_outline->palette();
    // The highlight colour is cleared along with the base, so that the palette's own selection
    // colour does not show behind the rows.
    clear.setColor(QPalette::Base, Qt::transparent);
    clear.setColor(QPalette::Highlight, Qt::transparent);
    m_outline->setPalette(clear);
}

// The cards come grouped by kind in the order of the list below, not in the order of their rows;
// cards removed from the context are left out.
std::vector<Card *> IdeaCollectionOutlineViewController::selectedCards() const
{
    std::vector<Card *> cards;
    for (const Kind kind : {Kind::ideaCard, Kind::ideaTitleCard, Kind::ideaTimeline, Kind::ideaImage})
        for (const SelectedObject &object : m_selectionObjects->objectsFor(Category::select, kind))
            if (Card *card = outlineLiveObject<Card>(object))
                cards.push_back(card);
    return cards;
}

// --- The collection menu

void IdeaCollectionOutlineViewController::contextMenuEvent(QContextMenuEvent *event)
{
    // childAt gives the innermost widget, which may be the outline's viewport, hence the ancestor
    // test. A click outside the outline gets the default handling.
    if (!m_outline->isAncestorOf(childAt(event->pos())) && childAt(event->pos()) != m_outline) {
        QWidget::contextMenuEvent(event);
        return;
    }
    // The menu works on the row under the pointer, as a right click selects it first.
    const QPoint inViewport = m_outline->viewport()->mapFrom(this, event->pos());
    // Below the last row there is no row object, and the menu then works on the row already
    // highlighted.
    if (OutlineRowObject *row = m_outline->rowObjectAt(inViewport)) {
        const int number = m_outline->rowForItem(row);
        // ignoreCallbacks is not set here, so the new row can reach the selection objects like an
        // ordinary click.
        m_outline->selectRowIndexes({number}, false);
    }
    // No menu for a card's row, for no row at all (-1) or in an older revision. This is the same
    // highlighted row that duplicate and deleteCollection will read.
    if (!dynamic_cast<IdeaCollection *>(itemAtRow(m_outline->selectedRowIndexes().empty()
                                                      ? -1
                                                      : m_outline->selectedRowIndexes().front()))
        || !m_controller->revisions().isLastRevision())
        return;
    popMenu(event->globalPos());
}

// popup() returns at once while the menu is still open, so the menu cannot be deleted here; the
// attribute has Qt delete it when it closes.
void IdeaCollectionOutlineViewController::popMenu(const QPoint &globalPosition)
{
    QMenu *menu = makeMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}
