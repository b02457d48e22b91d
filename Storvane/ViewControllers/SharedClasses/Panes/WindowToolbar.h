#pragma once

#include <QStringList>

// What the pane container and the document need of a window's toolbar band: the group tabs of the pane
// shown. The window toolbar implements it; tests record the calls.
class WindowToolbar
{
public:
    virtual ~WindowToolbar() = default;

    // Replaces every group tab by one tab per image name, in order. The tool tips are not used.
    virtual void updateTabGroups(const QStringList &images, const QStringList &tooltips) = 0;
};
