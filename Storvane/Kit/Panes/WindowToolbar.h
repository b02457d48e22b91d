#pragma once

#include <QStringList>

#include <optional>

// What the pane container and the document need of a window's toolbar band: the group tabs of the pane
// shown, the pane tabs and the new-window button. The window toolbar implements it; tests record the
// calls.
class WindowToolbar
{
public:
    virtual ~WindowToolbar() = default;

    // Replaces every group tab by one tab per image name, in order. The tool tips are not used.
    virtual void updateTabGroups(const QStringList &images, const QStringList &tooltips) = 0;
    // The document has switched the window to the pane at the index (Write 0, Organize 1, Analyze 2,
    // Creative Corner 3): its tab becomes the only one marked. Nothing in a further window.
    virtual void select(int pane) = 0;
    // After a click on a pane tab: the pane now shown, or none when the document refused the switch (the
    // tab marked before the click is marked again).
    virtual void paneSegmentClickWasAccepted(std::optional<int> index) = 0;
    // The last further window of the document has closed: the new-window button goes off.
    virtual void allPopsClosed() = 0;
};
