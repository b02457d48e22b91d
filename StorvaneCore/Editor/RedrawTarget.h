#pragma once

#include <QRectF>

#include <memory>
#include <optional>

// A view that the dispatcher marks for drawing once a pass has delivered its changes (a page view of
// the application). The dispatcher does not own it: the refresh areas of a target that is destroyed
// before they are marked are dropped. Main thread only.
class RedrawTarget
{
public:
    RedrawTarget();
    RedrawTarget(const RedrawTarget &other);
    RedrawTarget &operator=(const RedrawTarget &other);
    virtual ~RedrawTarget();

    // Mark the rectangle (view coordinates), or the whole view without one, as needing to be drawn.
    virtual void markNeedsDisplay(const std::optional<QRectF> &rect) = 0;

    std::weak_ptr<const void> lifetime() const { return m_lifetime; }

private:
    std::shared_ptr<const int> m_lifetime;
};
