#pragma once

#include <QString>

#include <optional>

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

    // Whether the position lies below the page's content bottom (the page height less the bottom margin
    // of its revision geometry, 70 without). Requires a page.
    bool pastContentBottom() const;

    // The top of the following page (its revision geometry's top margin, 70 without revision or
    // geometry); none on the last page. Requires a page.
    std::optional<Ruler> nextPageTop() const;

    // "<<" + the page's number + ": " + y + ">>"; "<<?: -1.0>>" without a page.
    QString description() const;

    friend bool operator==(const Ruler &a, const Ruler &b) { return a.page == b.page && a.y == b.y; }
    friend bool operator!=(const Ruler &a, const Ruler &b) { return !(a == b); }
};
