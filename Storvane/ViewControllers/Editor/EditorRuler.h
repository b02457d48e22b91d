#pragma once

// What the editor view needs of the horizontal ruler above it: the ruler's zero lies this many points
// right of the clip view's left edge, where the widest page begins. Main thread only.
class EditorRuler
{
public:
    virtual ~EditorRuler() = default;
    virtual void setOriginOffset(double points) = 0;
};
