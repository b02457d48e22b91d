#pragma once

#include <utility>

class BaseItem;

// The numbers of a document's scene headings (IntExt) and act lines (ActInfo), which the layout prints in
// the margins and outlines put in front of a scene: one running sequence of scene numbers, or section
// and act numbers by style. Each operation walks the whole tree below `root`; a null root changes nothing.
class SceneNumbering
{
public:
    // Clears the number of every heading below `root`.
    static void removeNumbers(BaseItem *root);
    // Numbers the headings of a screenplay in one sequence from `begin`, from the scene `startItem` on when
    // `fromCurrent`. With `keepExisting` (and some number given) numbers stay and a new heading gets the
    // successor of the one before: 12 → 12A, 12Z → 12AA, with "a"s added while a candidate is taken.
    // `seq1A` is passed on by the editor and selects nothing.
    static void numberScenes(BaseItem *root, BaseItem *startItem, int begin, bool fromCurrent, bool keepExisting,
                             bool seq1A);
    // Numbers sections and acts by style: option.first the act style (1 decimal, 2 Roman), option.second the
    // section style (1 decimal, 2 act and section, 3 Roman); other values clear the numbers.
    static void numberSection(BaseItem *root, std::pair<int, int> option);

    SceneNumbering() = delete;
};
