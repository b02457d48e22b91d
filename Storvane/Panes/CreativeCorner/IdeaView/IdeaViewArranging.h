#pragma once

#include "Panes/CreativeCorner/IdeaCollection/IdeaBoardArrangement.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class Card;
class CardOrderer;
class IdeaView;
class SelectionObjects;

// What an arrangement of the board's selection reads on the main thread: the cards it moves and their
// frames, and for a tree its structure (the root first). No cards: the arrangement moves nothing.
struct IdeaArrangementPlan
{
    IdeaArrangement arrangement = IdeaArrangement::lines;
    std::vector<Card *> cards;
    std::vector<CardFrame> frames;
    std::vector<std::vector<std::size_t>> children;
};

// The idea board's arrangements of its selection (lines, grid, cascade, trees) and what the trees leave
// behind: the structure of the last tree and the roots of the earlier ones, from which the next tree grows.
// The frames themselves are computed by IdeaBoardArrangement; this side reads the board and writes the
// answer back to the cards.
//
// Owned by the board, which it never outlives. Main thread only.
class IdeaViewArranging
{
public:
    explicit IdeaViewArranging(IdeaView &view);
    ~IdeaViewArranging();
    IdeaViewArranging(const IdeaViewArranging &) = delete;
    IdeaViewArranging &operator=(const IdeaViewArranging &) = delete;

    // The board's selection and orderer, as the owner attaches them (either may be null). Without an
    // orderer the arrangements order through one of their own on the selection.
    void attach(SelectionObjects *selectionObjects, CardOrderer *cardOrderer);

    // None without a selected card or an orderer: then the board does nothing at all. The lines and the
    // grid need two cards, the cascade and the tree one.
    std::optional<IdeaArrangementPlan> planArrangement(IdeaArrangement arrangement) const;
    // Writes the frames of an answer computed for the plan to its cards (those that changed), raises
    // the cascade's cards in its order, and for a tree keeps its structure, selects its cards (no time
    // lines) and remembers its root; then the layers glide to the new places. The plan's cards must
    // still be on the board.
    void applyArrangement(const IdeaArrangementPlan &plan, const IdeaBoardArrangement::Result &result);
    // Plans, computes and applies at once. The lines, the grid and the cascade keep the mass centre of
    // the cards they arrange; the tree grows from the single selected card, else from the latest
    // earlier root that is selected, else from the loneliest selected card.
    void arrange(IdeaArrangement arrangement);
    // Every card layer glides to its card's place.
    void glideCardViewsToTheirPlaces();

    // The roots of earlier tree layouts, oldest first.
    const std::vector<Card *> &lastRootCards() const { return m_lastRootCards; }
    // A new child card's parent becomes the latest root, so that the next tree grows from it again.
    void addRootCard(Card *card) { m_lastRootCards.push_back(card); }
    // Forgets every earlier root: the next tree grows from the loneliest selected card.
    void forgetRootCards() { m_lastRootCards.clear(); }
    // The tree of the last tree layout.
    const std::map<Card *, std::vector<Card *>> &children() const { return m_children; }

private:
    IdeaView &m_view;
    SelectionObjects *m_selectionObjects = nullptr;
    CardOrderer *m_cardOrderer = nullptr;
    std::unique_ptr<CardOrderer> m_ownOrderer;
    std::map<Card *, std::vector<Card *>> m_children;
    std::vector<Card *> m_lastRootCards;
};
