/*
 * Turns the board's selection into an arrangement and writes the answer back to the cards. Work
 * runs in three steps: a plan is read from the selection (cards, frames and, for a tree, its
 * structure), IdeaBoardArrangement computes new frames from it, and the result is applied to the
 * cards before their layers glide. Frames, stacking and children all refer to cards by their index
 * in the plan, so that order must not change between planning and applying. Trees also leave their
 * root and structure behind, and the next plan reads those roots to choose where to grow from.
 */
#include "Panes/CreativeCorner/IdeaView/IdeaViewArranging.h"

#include "Panes/CreativeCorner/IdeaView/IdeaView.h"

#include "Components/IdeaCards/Misc/IdeaComponent.h"

#include "Model/Card.h"
#include "Selection/CardOrderer.h"
#include "Selection/SelectionObjects.h"

#include <algorithm>
#include <unordered_map>

namespace {

using Category = SelectionObjectsCategory;
using Kind = SelectionObjectsKind;

} // namespace

IdeaViewArranging::IdeaViewArranging(IdeaView &view)
    : m_view(view)
{
}

IdeaViewArranging::~IdeaViewArranging() = default;

void IdeaViewArranging::attach(SelectionObjects *selectionObjects, CardOrderer *cardOrderer)
{
    m_selectionObjects = selectionObjects;
    m_cardOrderer = cardOrderer;
    // An orderer made here is bound to the selection of the previous attach, so it goes on each
    // attach and is made anew only when the owner brings none.
    m_ownOrderer.reset();
    if (!m_cardOrderer && m_selectionObjects) {
        m_ownOrderer = std::make_unique<CardOrderer>(*m_selectionObjects);
        m_cardOrderer = m_ownOrderer.get();
    }
}

void IdeaViewArranging::glideCardViewsToTheirPlaces()
{
    // The flag is shared by all layers, so it is on only for these two calls; left on, later
    // unrelated moves would animate too. The arrows come second because they run between the
    // centres of the card layers.
    Layer::doAnimation = true;
    m_view.moveCardViewsToTheirPositions();
    m_view.refreshArrows();
    Layer::doAnimation = false;
}

namespace {

std::vector<CardFrame> arrangingFramesOf(const std::vector<Card *> &cards)
{
    std::vector<CardFrame> frames;
    frames.reserve(cards.size());
    for (const Card *card : cards)
        frames.push_back({card->x(), card->y(), card->width(), card->height()});
    return frames;
}

} // namespace

std::optional<IdeaArrangementPlan> IdeaViewArranging::planArrangement(IdeaArrangement arrangement) const
{
    const std::vector<Card *> selection = m_view.selectedCards();
    // No plan at all stops arrange() before it applies anything, whereas a plan without cards
    // still passes through applyArrangement() and ends in a glide.
    if (selection.empty() || !m_cardOrderer)
        return std::nullopt;
    IdeaArrangementPlan plan;
    plan.arrangement = arrangement;
    if (!IdeaBoardArrangement::isTree(arrangement)) {
        // The lines and the grid arrange time lines with the other cards, so the group they keep centred
        // holds them too; the cascade leaves time lines where they are, and needs its anchor's revision
        // to raise the cards.
        if (selection.size() < 2)
            return plan;
        plan.cards = arrangement == IdeaArrangement::cascade ? m_cardOrderer->selectedCardsWithoutTimeLine()
                                                              : m_cardOrderer->selectedCards();
        if (arrangement == IdeaArrangement::cascade && !plan.cards.empty() && !plan.cards.front()->revision())
            plan.cards.clear();
        plan.frames = arrangingFramesOf(plan.cards);
        return plan;
    }

    if (!m_selectionObjects)
        return plan;
    std::vector<Card *> roots;
    // Time lines are not asked for, so a tree never starts from one.
    for (Kind kind : {Kind::ideaCard, Kind::ideaImage, Kind::ideaTitleCard})
        for (const SelectedObject &object : m_selectionObjects->selected(kind))
            if (Card *card = IdeaView::cardOf(object))
                roots.push_back(card);
    Card *root = nullptr;
    if (roots.size() == 1) {
        root = roots.front();
    } else {
        // Searched from the newest root back: with earlier roots A, B, C and a selection of A and
        // B, B wins. Remembered pointers are only compared here, and one is used only if it is
        // also selected.
        for (auto it = m_lastRootCards.rbegin(); it != m_lastRootCards.rend() && !root; ++it)
            if (std::find(roots.begin(), roots.end(), *it) != roots.end())
                root = *it;
        if (!root)
            if (const auto loneliest = IdeaBoardArrangement::loneliest(arrangingFramesOf(roots), arrangement))
                root = roots[*loneliest];
    }
    if (!root)
        return plan;

    // The tree's cards level by level from the root, each reached first through the arrows of the card
    // nearest the root, in the order of their places across the tree's growth; a cycle is cut where it
    // is first reached.
    const bool orderByX = arrangement == IdeaArrangement::treeUp || arrangement == IdeaArrangement::treeDown;
    std::unordered_map<const Card *, std::size_t> indexOf{{root, 0}};
    plan.cards.push_back(root);
    plan.children.emplace_back();
    // plan.cards is both the result and the queue, growing while it is walked, hence indices
    // instead of iterators. If R leads to A and B, and A to B and C, the cards become R, A, B, C
    // and the children {1, 2}, {3}, {}, {}.
    for (std::size_t at = 0; at < plan.cards.size(); ++at) {
        for (Card *child : plan.cards[at]->connected(orderByX)) {
            if (!indexOf.emplace(child, plan.cards.size()).second)
                continue;
            plan.children[at].push_back(plan.cards.size());
            plan.cards.push_back(child);
            // An empty list for each new card keeps children parallel to cards, even for leaves.
            plan.children.emplace_back();
        }
    }
    plan.frames = arrangingFramesOf(plan.cards);
    return plan;
}

void IdeaViewArranging::applyArrangement(const IdeaArrangementPlan &plan, const IdeaBoardArrangement::Result &result)
{
    for (std::size_t at = 0; at < plan.cards.size() && at < result.frames.size(); ++at) {
        Card *card = plan.cards[at];
        const CardFrame &frame = result.frames[at];
        if (frame.x != card->x())
            card->setX(frame.x);
        if (frame.y != card->y())
            card->setY(frame.y);
    }

    if (!result.stacking.empty() && plan.cards.front()->revision()) {
        // Each card goes above every card of the revision, the one before it included.
        double z = Card::maxZPosition(*plan.cards.front()->revision());
        // The stacking lists plan indices from lowest to highest. With a start of 40 and a
        // stacking of 2, 0, 1, card 2 gets 40, card 0 gets 50 and card 1 gets 60. The new z is
        // stored even for a card without a layer.
        for (std::size_t index : result.stacking) {
            Card *card = plan.cards[index];
            card->setZPosition(z);
            if (IdeaComponent *layer = m_view.cardViewOf(card))
                layer->setZPositionForSelfAndChildren(z);
            z += 10;
        }
    }

    if (IdeaBoardArrangement::isTree(plan.arrangement) && !plan.cards.empty()) {
        // Only the last tree is kept, and only cards with children get an entry, so a tree of one
        // card leaves the map empty.
        m_children.clear();
        for (std::size_t parent = 0; parent < plan.children.size(); ++parent)
            for (std::size_t child : plan.children[parent])
                m_children[plan.cards[parent]].push_back(plan.cards[child]);
        m_lastRootCards.push_back(plan.cards.front());
        if (m_selectionObjects) {
            // Sorted by kind because the selection keeps each kind apart; whatever is not a title,
            // an image or a time line counts as a text card.
            SelectedObjects text, title, image;
            for (Card *card : plan.cards) {
                if (card->kind() == qint64(CardKind::title))
                    title.push_back(card);
                else if (card->kind() == qint64(CardKind::image))
                    image.push_back(card);
                else if (card->kind() != qint64(CardKind::timeline))
                    text.push_back(card);
            }
            m_selectionObjects->select(Category::select, Kind::ideaCard, text, true);
            m_selectionObjects->select(Category::select, Kind::ideaTitleCard, title, true);
            m_selectionObjects->select(Category::select, Kind::ideaImage, image, true);
        }
    }
    glideCardViewsToTheirPlaces();
}

void IdeaViewArranging::arrange(IdeaArrangement arrangement)
{
    if (const std::optional<IdeaArrangementPlan> plan = planArrangement(arrangement))
        applyArrangement(*plan, IdeaBoardArrangement::arrange(arrangement, plan->frames, plan->children));
}
