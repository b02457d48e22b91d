#pragma once

#include "Model/Ruler.h"

// Where the last layout of a proxy left the layout cursor. A fresh value holds no page and y -1 in all
// five positions.
struct LayoutInfo
{
    Ruler original{nullptr, -1}; // where the last layout started
    Ruler at{nullptr, -1};       // where the item begins: page and y of its first part
    Ruler bottom{nullptr, -1};   // below the item, its space after included
    Ruler next{nullptr, -1};     // where the following proxy in layout order starts
    Ruler immediate{nullptr, -1}; // right below the last text line, without the space after
};
