#pragma once

#include "Selection/CardOrderer.h"

#include <QPointF>

#include <cstddef>
#include <optional>
#include <vector>

// The arrangements of the board's Arrange pop-up: three that group the selected cards, and the tree of
// its submenu, growing up, right, down or left from a root card.
enum class IdeaArrangement { lines, grid, cascade, treeUp, treeRight, treeDown, treeLeft };

// The four tree arrangements in the order of the Arrange pop-up's tree submenu.
inline constexpr IdeaArrangement ideaTreeArrangements[] = {IdeaArrangement::treeUp, IdeaArrangement::treeRight,
                                                           IdeaArrangement::treeDown, IdeaArrangement::treeLeft};

// The board's arrangements as functions of the cards' frames alone (CardFrame: x, y the centre, y growing
// upwards; x the left edge where the card orderer says so). They read and write no card: the board reads
// the frames on the main thread, any thread may compute, and the board writes the answer back. Each
// answer holds a frame for every frame given, in the same order; a frame the arrangement leaves alone
// comes back unchanged. The float arithmetic is the cards' own, so that an answer written back equals
// what arranging the cards themselves would have written.
class IdeaBoardArrangement
{
public:
    static constexpr float cascadeStep = 50;
    static constexpr double treeGap = 20;

    struct Result
    {
        std::vector<CardFrame> frames;
        // The cascade's stacking order: the indices of the frames, each to be raised above every card
        // of the board in turn (the last ends on top). Empty for the other arrangements.
        std::vector<std::size_t> stacking;
    };

    static bool isTree(IdeaArrangement arrangement);

    // lines, grid and cascade: `frames` are the cards to arrange in selection order (for the cascade
    // the first is the anchor), and the group keeps its mass centre. Trees: `frames` are the tree's
    // cards, the root first, and `children` lists each card's children by index (a card without
    // children may have no entry); the root keeps its place.
    static Result arrange(IdeaArrangement arrangement, std::vector<CardFrame> frames,
                          const std::vector<std::vector<std::size_t>> &children = {});

    // Lines that keep the group's aspect ratio, and a grid, as the card orderer lays them out.
    static std::vector<CardFrame> lines(std::vector<CardFrame> frames);
    static std::vector<CardFrame> grid(std::vector<CardFrame> frames);
    // The cards from the highest down, each cascadeStep right of and below the one before, starting at
    // the anchor's place (which the anchor leaves when it is not the highest); cards of other sizes are
    // centred on the steps.
    static Result cascade(std::vector<CardFrame> frames);
    // Each card's children in a row treeGap beyond it, as far as the widest card of the level before
    // reaches, siblings treeGap apart by their subtrees and the parent centred over its first and last
    // child.
    static std::vector<CardFrame> tree(std::vector<CardFrame> frames, const std::vector<std::vector<std::size_t>> &children,
                                       IdeaArrangement direction);

    // The centre of the frames, x weighted by width and y by height: not finite for no frame, or for
    // frames without width or height.
    static QPointF massCentre(const std::vector<CardFrame> &frames);
    // The card from which a tree growing in `direction` starts when no other tells: the lowest y for a
    // tree growing up, the smallest x for one growing right, the greatest y down, the greatest x left;
    // the first on a tie, none for no frame.
    static std::optional<std::size_t> loneliest(const std::vector<CardFrame> &frames, IdeaArrangement direction);
};
