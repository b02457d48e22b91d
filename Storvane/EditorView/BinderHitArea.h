#pragma once

#include <QPoint>
#include <QRectF>

#include <optional>

// Where the paragraph binder of a book document answers clicks in the left margin: a square in the
// coordinates of the page view it stands on, none while it is not shown, and the dialog a click on it
// opens. Not owned by the editor view; main thread only.
class BinderHitArea
{
public:
    virtual ~BinderHitArea() = default;
    virtual std::optional<QRectF> hitArea() const = 0;
    // Opens the binder's dialog for a click at the global position.
    virtual void showBindDialog(const QPoint &globalPosition) = 0;
};
