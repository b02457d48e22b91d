#pragma once

#include <functional>

class PaneDescription;
class QObject;
class QWidget;

// Calls fn with the view, then walks each child widget in the order of the view's children (read after
// fn has returned): depth first, a view before its descendants.
void forSelfAndEachChild(QWidget &view, const std::function<void(QWidget &)> &fn);

// The registry through which views deep inside a pane keep state that survives the pane being hidden or
// a window being cloned. A screen registers its root view as a client; views register closures that
// write their state into a pane description's dynamicValues and read it back. serialize() and
// deserialize() walk the client's view tree (forSelfAndEachChild) and run the closures of the views met.
//
// The registry holds clients and views weakly: a client's entry goes with the client or its view, a
// view's closures go with the view, so no closure runs for a dead view. A later registration of the same
// client or view replaces the earlier one. Saving or restoring for a client that is not registered is a
// programming error: it is logged and nothing happens. Main thread only.
class SerialKiller
{
public:
    using StateFunction = std::function<void(PaneDescription &)>;

    SerialKiller() = delete;

    // Stores the view for the client, then the view's two closures (none: nothing to save or restore).
    static void registerClient(QObject &client, QWidget &view, StateFunction serializeWith = {},
                               StateFunction deserializeWith = {});
    static void serialize(const QObject &client, PaneDescription &paneDescription);
    static void deserialize(const QObject &client, PaneDescription &paneDescription);

    // The registered clients and the views with closures, for tests and debugging.
    static int clientCount();
    static int viewCount();
};
