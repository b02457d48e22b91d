#pragma once

#include "Layout/PageRect.h"

#include <QPointF>

#include <optional>

class PageView;
class QMouseEvent;

// What a page view needs of its owner: the page point under a position, the zoom, the active state and
// the clicks it cannot handle alone. The editor view adopts it; the print view will too.
class PageViewDelegate
{
public:
    virtual ~PageViewDelegate() = default;

    // The page point (page plus unzoomed point) under a position in the page view's coordinates; none
    // when there is none.
    virtual std::optional<PagePoint> toPagePoint(const QPointF &point, PageView &pageView) = 0;
    // Makes the owner the window's focus widget.
    virtual void makeFirstResponder() = 0;
    // A drag reached this page point.
    virtual void mouseDragged(const PagePoint &point) = 0;
    // Points of the view per canonical page point.
    virtual double zoomValue() const = 0;
    // Makes the owner the active editor of its window, and answers whether it is.
    virtual void setAsActive() = 0;
    virtual bool active() const = 0;
    // A right click was released at the point.
    virtual void rightClick(const PagePoint &point, QMouseEvent &event, PageView &pageView) = 0;
    // A left click was released (leftClick) or pressed (left2Click) here; true when the owner handled it.
    virtual bool leftClick(const PagePoint &point, QMouseEvent &event, PageView &pageView) = 0;
    virtual bool left2Click(const PagePoint &point, QMouseEvent &event, PageView &pageView) = 0;
};
