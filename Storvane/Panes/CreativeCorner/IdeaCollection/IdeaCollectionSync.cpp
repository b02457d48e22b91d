// The board in step with the shared selection and with the model's change notices.

#include "Panes/CreativeCorner/IdeaCollection/IdeaCollectionViewController.h"

#include "Panes/CreativeCorner/IdeaView/IdeaView.h"

#include "Components/IdeaCards/Misc/IdeaArrow.h"
#include "Components/IdeaCards/Misc/IdeaComponent.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Model/Card.h"
#include "Model/CardContent.h"
#include "Model/CardRelation.h"
#include "Model/IdeaCollection.h"
#include "Services/Log.h"

#include <QGuiApplication>

#include <algorithm>
#include <array>

namespace {

using Category = SelectionObjectsCategory;
using Kind = SelectionObjectsKind;

// Null stands both for an entry that holds another kind of value, such as a number, and for a
// stored null pointer, so callers need only one test.
ManagedObject *ideaSyncManaged(const SelectedObject &object)
{
    const auto *managed = std::get_if<ManagedObject *>(&object);
    return managed ? *managed : nullptr;
}

// Looks at the first object alone. An empty list, a value that is no managed object, an object of
// another type and one already removed from its context all give null.
template<class T>
T *ideaSyncFirstOf(const SelectedObjects &objects)
{
    if (objects.empty())
        return nullptr;
    auto *typed = dynamic_cast<T *>(ideaSyncManaged(objects.front()));
    return typed && !typed->removedFromContext() ? typed : nullptr;
}

void ideaSyncLog(const char *prefix, const ManagedObject *object, const CoreDataNotificationObject &info)
{
    // Tested first because this runs for every inserted and updated object: without the debug
    // realm no text is put together.
    if (!activeDebug.contains(DebugRealm::coreDataChange))
        return;
    // An object the notice names no changed keys for is logged with "nil" instead of a key list.
    const auto changes = info.changes().constFind(object);
    logw(DebugRealm::coreDataChange, QString::fromLatin1(prefix) + object->entityName() + u' '
                                         + (changes == info.changes().cend() ? QStringLiteral("nil")
                                                                             : changes->join(QStringLiteral(", "))));
}

// The notice changed nothing of the card but its place: its look stays, and the layers follow the
// cards after the notice's changes anyway. A card whose keys the notice does not name is refreshed.
bool ideaSyncOnlyMoved(const CoreDataNotificationObject &info, const Card &card)
{
    const auto found = info.changes().constFind(&card);
    // std::all_of is true for an empty list, so a card without named keys has to be turned away
    // here or it would count as merely moved.
    if (found == info.changes().constEnd() || found->isEmpty())
        return false;
    // Keys x and y give true; x, y and any third key give false, and the card is drawn again.
    return std::all_of(found->begin(), found->end(), [](const QString &key) {
        return key == QLatin1String("x") || key == QLatin1String("y");
    });
}

} // namespace

// Read from the selection on every call and not kept, so it follows the chosen board by itself. It
// is null when no board is chosen or the chosen one has been removed, and callers have to test for
// that.
IdeaCollection *IdeaCollectionViewController::currentIdeaCollection() const
{
    return ideaSyncFirstOf<IdeaCollection>(m_selectionObjects->objectsFor(Category::select, Kind::kindIdeaCollection));
}

// Collects the four card kinds in the order the selection returns them; entries that are no cards
// are passed over.
std::vector<Card *> IdeaCollectionViewController::selectedCards() const
{
    std::vector<Card *> cards;
    for (const SelectedObject &object :
         m_selectionObjects->selected({Kind::ideaCard, Kind::ideaImage, Kind::ideaTimeline, Kind::ideaTitleCard}))
        if (auto *card = dynamic_cast<Card *>(ideaSyncManaged(object)))
            cards.push_back(card);
    return cards;
}

// True when every selected card has at least one arrow and at least one of them is no timeline.
// One card without an arrow among ten spoils it. With nothing selected the loop passes, and the
// last line gives false.
bool IdeaCollectionViewController::canMakeTree() const
{
    for (const Card *card : selectedCards())
        if (card->relationsAsArray().empty())
            return false;
    return !m_selectionObjects->selected({Kind::ideaCard, Kind::ideaImage, Kind::ideaTitleCard}).empty();
}

// --- Clicks on the board

void IdeaCollectionViewController::selected(CardRelation *relation)
{
    // Cards and arrows are not selected together: clicking an arrow lets go of the cards first,
    // even with a modifier key held.
    m_selectionObjects->unselect({Kind::ideaCard, Kind::ideaTitleCard, Kind::ideaTimeline, Kind::ideaImage});
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    // Shift or Ctrl adds the arrow to those already selected; without them it replaces them.
    const bool adding = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    m_selectionObjects->select(Category::select, Kind::ideaRelation,
                               SelectedObjects{SelectedObject(static_cast<ManagedObject *>(relation))}, true,
                               adding ? SelectionMode::or_ : SelectionMode::set);
    // This state comes back through selectionObjectsDidChange, which hands the number to the
    // view's input as the associated tab. A newly inserted arrow sets the same value in
    // coreDataNotification.
    m_selectionObjects->select(Category::stateCategory, Kind::aggregation, std::optional<SelectedObject>(qint64(2)),
                               true);
}

void IdeaCollectionViewController::selectedBackground()
{
    // Cards and arrows are let go even when no board is chosen; what follows the test below needs
    // a board.
    m_selectionObjects->unselect({Kind::ideaRelation, Kind::ideaCard, Kind::ideaTitleCard, Kind::ideaTimeline,
                                  Kind::ideaImage});
    if (m_selectionObjects->selected(Kind::kindIdeaCollection).empty())
        return;
    clearKinds({Kind::ideaRelation, Kind::ideaCard});
    m_selectionObjects->select(Category::stateCategory, Kind::aggregation, SelectedObjects{SelectedObject(qint64(0))},
                               true);
    m_selectionObjects->select(Category::select, Kind::aggregation, std::optional<SelectedObject>(qint64(1)), true,
                               SelectionMode::set, true);
}

// Works from the layers on the board, so only cards shown are taken. They are sorted by kind
// first, so that each kind is selected with a single call holding its whole list.
void IdeaCollectionViewController::selectedAll()
{
    // Every kind is set, the empty ones too, so that nothing of the board stays selected besides.
    const std::array<Kind, 4> kinds{Kind::ideaCard, Kind::ideaTitleCard, Kind::ideaTimeline, Kind::ideaImage};
    std::array<SelectedObjects, 4> byKind;
    for (IdeaComponent *layer : m_ideaView->cardViews()) {
        Card *card = layer->card();
        // The position in kinds is also the index into byKind, so both arrays must keep the same
        // length and order, and a card's selectionKind() must be one of the four listed.
        const auto kind = std::find(kinds.begin(), kinds.end(), card->selectionKind());
        byKind[std::size_t(kind - kinds.begin())].emplace_back(static_cast<ManagedObject *>(card));
    }
    for (std::size_t index = 0; index < kinds.size(); ++index)
        m_selectionObjects->select(Category::select, kinds[index], byKind[index], true);
}

// Puts an empty list in place of each kind's selection, one call per kind.
void IdeaCollectionViewController::clearKinds(const std::vector<SelectionObjectsKind> &kinds)
{
    for (const SelectionObjectsKind kind : kinds)
        m_selectionObjects->select(Category::select, kind, SelectedObjects(), true);
}

// --- The selection

void IdeaCollectionViewController::selectionObjectsActivated()
{
    // Sends the present board selection through the ordinary change handler, so that activation
    // and a change of revision rebuild the board on the same path as choosing a board does.
    selectionObjectsDidChange(Category::select, Kind::kindIdeaCollection,
                              m_selectionObjects->objectsFor(Category::select, Kind::kindIdeaCollection), false);
}

// Handles three kinds of change: the inspector tab, the chosen board and the search. Whatever the
// change was, the steps at the end bring borders, handles, toolbar and message in line, so callers
// need not refresh them again.
void IdeaCollectionViewController::selectionObjectsDidChange(SelectionObjectsCategory category,
                                                             SelectionObjectsKind kind, const SelectedObjects &objects,
                                                             bool)
{
    // Only a qint64 is taken as a tab; an empty list or another kind of value leaves the tab as it
    // was.
    if (category == Category::stateCategory && kind == Kind::aggregation && !objects.empty())
        if (const auto *tab = std::get_if<qint64>(&objects.front()))
            m_ideaView->input().setAssociatedTab(int(*tab));

    if (category == Category::select && kind == Kind::kindIdeaCollection) {
        // The view is given its cards and arrows first, since placing, centring, fitting and
        // drawing the arrows all work on them. A chosen board that has already been removed
        // matches neither branch, so the view keeps what it shows.
        if (IdeaCollection *collection = ideaSyncFirstOf<IdeaCollection>(objects)) {
            m_ideaView->changeCollection(collection->cardsAsArray(), collection->relationAsArray());
            m_ideaView->moveCardViewsToTheirPositions();
            m_ideaView->refreshResizeHandles();
            // viewWillAppear sets this flag, so only the first board filled in after the page
            // appears is centred; later changes keep the place the writer scrolled to. Cards whose
            // common box has its middle at (300, 200) set the viewport to 300 and 200.
            if (pleaseCenter) {
                const QPointF middle = m_ideaView->elementsBoundingBoxInInternalUnits().center();
                m_ideaView->viewportX = middle.x();
                m_ideaView->viewportY = middle.y();
                pleaseCenter = false;
            }
            m_ideaView->resizeViewToContainAllElementsAndAMargin();
            m_ideaView->updateGridLines(collection->grid());
            m_ideaView->refreshArrows();
        } else if (objects.empty() || !ideaSyncManaged(objects.front())) {
            // No board is chosen: nothing of the last one stays.
            m_ideaView->changeCollection({}, {});
        }
    } else if (category == Category::search) {
        // With a search running only the objects found are highlighted. Values in the search
        // category that are no managed objects are passed over.
        const bool searching = m_selectionObjects->isSelected(Category::search, Kind::searchString);
        std::vector<ManagedObject *> filtered;
        if (searching) {
            for (const SelectedObject &object : m_selectionObjects->selected(Category::search))
                if (ManagedObject *managed = ideaSyncManaged(object))
                    filtered.push_back(managed);
        } else {
            // Without a search every card is shown plainly.
            for (IdeaComponent *layer : m_ideaView->cardViews())
                filtered.push_back(layer->card());
        }
        m_ideaView->setDarker(searching);
        m_ideaView->highlight(filtered);
    }

    m_ideaView->updateBorderOfSelectedElements();
    // A card chosen in the outline gets its handles as one clicked on the board does.
    m_ideaView->refreshResizeHandles();
    m_ideaView->input().dropTouchBar();
    updateToolbar();
    updateMessage();
}

// --- The model

void IdeaCollectionViewController::refreshCardView(Card *card, qreal scale)
{
    // A card without a layer is skipped, so callers may pass cards of other boards, as the loop
    // over a shared content's cards does.
    IdeaComponent *layer = m_ideaView->cardViewOf(card);
    if (!layer)
        return;
    Layer::t([&] { layer->setZPositionForSelfAndChildren(card->zPosition()); });
    layer->refresh(scale);
}

// Brings the board in line with one notice of the model: inserted objects first, then updated,
// then deleted ones, and at the end everything that depends on the resulting set of cards and
// arrows. Objects inserted or updated outside the chosen board are mostly passed over, while
// deleted ones are taken off without asking for their board.
void IdeaCollectionViewController::coreDataNotification(const CoreDataNotificationObject &info)
{
    m_ideaView->input().dropTouchBar();
    // The board's colour follows its collection's.
    m_ideaView->setDarker(m_ideaView->darker());
    m_ideaView->resizeViewToContainAllElementsAndAMargin();
    m_ideaView->updateGridLines(currentGrid());
    // Decides whether the cards are placed again at the end; an inserted arrow of this board sets
    // it too.
    bool cardsChanged = info.contains<Card>();
    const qreal scale = m_ideaView->devicePixelRatioF();
    const qreal zoom = m_ideaView->infiniteViewZoom();
    const Revision *shownRevision = &m_editorController->revision();

    // Only cards and arrows of the board shown, in the revision shown, are added; one shown already is
    // refreshed instead, never added twice.
    IdeaCollection *collection = currentIdeaCollection();
    for (ManagedObject *object : info.inserted()) {
        ideaSyncLog("I ", object, info);
        if (!collection || object->removedFromContext())
            continue;
        if (auto *card = dynamic_cast<Card *>(object)) {
            if (card->ideaCollection() != collection || card->revision() != shownRevision)
                continue;
            if (m_ideaView->cardViewOf(card)) {
                refreshCardView(card, scale);
                continue;
            }
            IdeaComponent *layer = m_ideaView->addCard(card);
            // The board may already be zoomed, so a new layer takes the present zoom at once;
            // otherwise it would stand at another scale than its neighbours.
            Layer::t([&] { layer->zoom(zoom); });
        } else if (auto *relation = dynamic_cast<CardRelation *>(object)) {
            if (relation->ideaCollection() != collection || relation->revision() != shownRevision)
                continue;
            const auto &arrows = m_ideaView->arrows();
            if (std::none_of(arrows.begin(), arrows.end(), [&](const std::unique_ptr<IdeaArrow> &arrow) {
                    return arrow->cardRelation() == relation;
                }))
                m_ideaView->addRelation(relation);
            cardsChanged = true;
            // A newly drawn arrow becomes the selection and the inspector shows it; several new arrows
            // at once (children added) select none.
            if (info.inserted().size() == 1) {
                // The test counts all inserted objects, not just arrows: a card and its arrow
                // arriving in one notice make two, and the selection stays as it is.
                m_selectionObjects->select(Category::select, Kind::ideaRelation,
                                           std::optional<SelectedObject>(static_cast<ManagedObject *>(relation)), true);
                m_selectionObjects->select(Category::stateCategory, Kind::aggregation,
                                           std::optional<SelectedObject>(qint64(2)), true);
            }
        }
    }

    for (ManagedObject *object : info.updated()) {
        ideaSyncLog("U ", object, info);
        if (auto *card = dynamic_cast<Card *>(object)) {
            // Making a card's picture again reads its text: skipped for the thousands of cards an
            // arrangement moves.
            if (collection && card->ideaCollection() == collection && !ideaSyncOnlyMoved(info, *card))
                refreshCardView(card, scale);
        } else if (auto *relation = dynamic_cast<CardRelation *>(object)) {
            for (const auto &arrow : m_ideaView->arrows())
                if (arrow->cardRelation() == relation)
                    arrow->refresh(relation, scale);
        } else if (auto *content = dynamic_cast<CardContent *>(object)) {
            // Every card sharing the content, whichever board it lies on; those not shown are skipped.
            for (Card *card : content->cardsAsArray())
                refreshCardView(card, scale);
        } else if (auto *updatedCollection = dynamic_cast<IdeaCollection *>(object)) {
            // A change to another board's settings is of no concern here; only the shown one is
            // fitted and gets its grid again.
            if (updatedCollection == collection) {
                m_ideaView->resizeViewToContainAllElementsAndAMargin();
                m_ideaView->updateGridLines(collection->grid());
            }
        }
    }

    // Deleted objects are matched by type and pointer alone; neither their board nor their
    // revision is asked for, unlike with inserted ones.
    for (ManagedObject *object : info.deleted()) {
        if (const auto *card = dynamic_cast<const Card *>(object))
            m_ideaView->removeCard(card);
        else if (const auto *relation = dynamic_cast<const CardRelation *>(object))
            m_ideaView->removeRelation(relation);
    }

    // Runs after all three loops, so that a notice with many cards fits and places the board once
    // and not once per card.
    if (cardsChanged) {
        m_ideaView->resizeViewToContainAllElementsAndAMargin();
        m_ideaView->moveCardViewsToTheirPositions();
        m_ideaView->updateGridLines(currentGrid());
    }
    // The message depends on whether the view holds cards, so it is chosen only after the
    // additions and removals above.
    updateMessage();
    // Arrows and handles follow the cards, so they come after the cards have been placed.
    m_ideaView->refreshArrows();
    m_ideaView->refreshResizeHandles();
    m_ideaView->updateBorderOfSelectedElements();
    updateToolbar();
}

void IdeaCollectionViewController::revisionChanged()
{
    // The shown board belongs to the revision that was shown; the selection brings the new one's.
    selectionObjectsActivated();
}
