#pragma once

#include <QRectF>

#include <optional>
#include <vector>

class Page;
class Revision;

// What a view of the pages hears from the layout: a page that goes away, and an area of a page to draw
// again (the whole page without a rectangle). Rectangles are in page coordinates.
class PageListener
{
public:
    virtual ~PageListener();

    virtual void modified(Page &page) = 0;
    virtual void redisplay(Page &page, const std::optional<QRectF> &rect) = 0;
    // Every page of the revision must be drawn again, whole. By default redisplay(page) for each page of
    // its chain; a view that holds widgets for the pages near sight only answers it without walking a
    // chain of thousands of pages.
    virtual void redisplayEveryPage(Revision &revision);
    // The areas of one change were all handed out by redisplay. A listener that draws parts of a page
    // from what lies elsewhere (a footer placed under the page's lowest line, a header naming a scene
    // on another page) compares them here with what it drew. Nothing by default.
    virtual void redisplayEnded();
};

// What the page and canvas containers need of the editor that owns them: the revision it shows and the
// listeners to tell, in the order in which they are told. Main thread only.
class LayoutHost
{
public:
    virtual ~LayoutHost();

    virtual Revision *shownRevision() const = 0;
    virtual std::vector<PageListener *> pageListeners() const = 0;
};
