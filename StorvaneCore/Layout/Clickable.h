#pragma once

#include "Layout/PageRect.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Proxy;

// A point on a page that reacts to clicks: the revision star drawn beside a changed line.
class Clickable
{
public:
    Clickable(std::shared_ptr<Proxy> proxy, const PagePoint &position)
        : proxy(std::move(proxy))
        , position(position)
    {
    }

    std::shared_ptr<Proxy> proxy;
    std::optional<PagePoint> position;

    // "Clickable: " + the item's short description + " position: " + the position. Needs a proxy.
    QString description() const;
};

// The clickable points of one editor, in the order they were added, and what a click on one does.
class ClickableContainer
{
public:
    // The distance, in points, within which a released pointer hits a clickable.
    static constexpr double reach = 25;

    std::vector<std::shared_ptr<Clickable>> clickables;
    std::function<void(Clickable &)> action = [](Clickable &) {};

    void add(std::shared_ptr<Clickable> clickable) { clickables.push_back(std::move(clickable)); }
    // Drops the clickables of a proxy, before it is laid out again.
    void removeFor(const Proxy &proxy);
    // The first clickable, in the order added, less than `reach` from the point (page coordinates,
    // whatever the page); null when none is.
    Clickable *clickableNear(const QPointF &point) const;
};
