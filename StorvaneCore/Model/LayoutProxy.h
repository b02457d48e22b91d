#pragma once

#include "Model/Ruler.h"

#include <vector>

class BaseItem;

// What the model reads of the layout object of one script item (the layout engine's proxy): its item,
// the canvases it left on the pages and where its layout started. The layout engine implements it.
class LayoutProxy
{
public:
    virtual ~LayoutProxy();

    virtual BaseItem *item() const = 0;
    // The heights of the rectangles of the proxy's canvases, one per page part, the first part first;
    // empty when the proxy has no canvases.
    virtual std::vector<double> canvasHeights() const = 0;
    // Where the layout of the item started (the `at` position of its layout information).
    virtual Ruler layoutAt() const = 0;
    // The height of the continuation marker ("more") that the proxy's container prints where a dialogue
    // continues on the next page.
    virtual double moreMarkerHeight() const = 0;
};
