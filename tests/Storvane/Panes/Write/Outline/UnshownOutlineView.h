#pragma once

#include "Panes/Write/Outline/OutlineTree.h"

// An outline view that shows nothing, for an outline tree made only to be asked or timed.
class UnshownOutlineView final : public OutlineTreeView
{
public:
    void reloadItem(OutlineNode *, bool) override { }
    void reloadData() override { }
    void setNeedsDisplay() override { }
    std::vector<int> selectedRowIndexes() const override { return {}; }
    void selectRowIndexes(const std::vector<int> &, bool) override { }
    bool isItemExpanded(const OutlineNode &) const override { return false; }
    void expandItem(OutlineNode &) override { }
};
