#pragma once

#include <QString>

class Page;

// A layout position: the page being filled and the vertical position on it, in points from the page's
// top edge. The layout engine moves it down the pages; locked pages store positions of this kind.
struct Ruler
{
    Page *page = nullptr;
    double y = 0;

    // Whether the position is the top of the layout on its page: y equals the top margin of the page's
    // revision geometry (70 without revision or geometry). Requires a page.
    bool atTop() const;

    // "<<" + the page's number + ": " + y + ">>"; "<<?: -1.0>>" without a page.
    QString description() const;

    friend bool operator==(const Ruler &a, const Ruler &b) { return a.page == b.page && a.y == b.y; }
    friend bool operator!=(const Ruler &a, const Ruler &b) { return !(a == b); }
};
