#pragma once

#include "Model/BaseItem.h"
#include "Model/ItemSelection.h"
#include "Model/LayoutProxy.h"

#include <algorithm>
#include <vector>

// Small fakes of what the model reads of the selection and the layout.

// A selection that starts in one item and covers one UTF-16 range of every item's text. Placing the caret
// collapses it there: `caret` records the place, and the selection then starts in that item.
class FakeSelection : public ItemSelection
{
public:
    mutable BaseItem *start = nullptr;
    TextRange covered;
    mutable CaretPlace caret;

    BaseItem *startItem() const override { return start; }
    TextRange intersection(const BaseItem &, TextRange range) const override
    {
        const qsizetype from = std::max(range.location, covered.location);
        const qsizetype to = std::min(range.end(), covered.end());
        return to > from ? TextRange{from, to - from} : TextRange{from, 0};
    }
    void select(BaseItem &item, qsizetype offset) const override
    {
        caret = {&item, offset};
        start = &item;
    }
};

// A layout object with given canvases, layout start and continuation marker.
class FakeProxy : public LayoutProxy
{
public:
    BaseItem *laidOutItem = nullptr;
    std::vector<double> heights;
    Ruler at;
    double moreHeight = 0;

    BaseItem *item() const override { return laidOutItem; }
    std::vector<double> canvasHeights() const override { return heights; }
    Ruler layoutAt() const override { return at; }
    double moreMarkerHeight() const override { return moreHeight; }
};
