#pragma once

#include "Model/BaseItemCaretPlaces.h"
#include "Model/FormatProblem.h"

class BaseItem;

// How the find commands match: whole words only (no letter, mark or digit directly before or after a
// match) and whether case counts.
struct FindOptions
{
    bool whole = false;
    bool caseSensitive = false;
};

// A format problem found in the script: the item and what its format check reports.
struct ItemFormatProblem
{
    BaseItem *item = nullptr;
    FormatProblem problem;

    friend bool operator==(const ItemFormatProblem &, const ItemFormatProblem &) = default;
};
