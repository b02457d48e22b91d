#pragma once

#include <utility>

class BaseItem;

// The numbers of a document's scene headings (IntExt) and act lines (ActInfo), which the layout prints in
// the margins and outlines put in front of a scene: one running sequence of scene numbers, or section
// and act numbers by style. Each operation walks the whole tree below `root`; a null root changes nothing.
class SceneNumbering
{
public:
    // How numberScenes numbers.
    struct Options
    {
        // Start at the scene `startItem`; the headings before it stay as they are.
        bool fromCurrent = false;
        // With some number given, numbers stay and a heading without one gets the successor of the one
        // before: 12 → 12A, 12Z → 12AA, with "a"s added while a candidate is taken.
        bool keepExisting = false;
        // Passed on by the editor; selects nothing.
        bool seq1A = false;
    };

    // Clears the number of every heading below `root`.
    static void removeNumbers(BaseItem *root);
    // Numbers the headings of a screenplay in one sequence from `begin`, from the scene `startItem` on when
    // `options.fromCurrent`; with `options.keepExisting` the numbers given stay.
    static void numberScenes(BaseItem *root, BaseItem *startItem, int begin, Options options);
    // Numbers sections and acts by style: option.first the act style (1 decimal, 2 Roman), option.second the
    // section style (1 decimal, 2 act and section, 3 Roman); other values clear the numbers.
    static void numberSection(BaseItem *root, std::pair<int, int> option);

    SceneNumbering() = delete;
};
