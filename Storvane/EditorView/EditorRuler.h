#pragma once

// What the editor view needs of the horizontal ruler above it. Main thread only.
class EditorRuler
{
public:
    virtual ~EditorRuler() = default;
    // The ruler's zero lies this many points right of the clip view's left edge, where the widest page
    // begins; told whenever the pages are placed.
    virtual void setOriginOffset(double points) = 0;
    // The first page's left edge lies at x in the ruler's coordinates (its frame x less the visible
    // area's); told by the editor's adjustRuler() after the pages are placed and while it scrolls.
    virtual void setStartX(double) {}
    // The markers take the indents of the paragraphs at the selection; told at every selection change.
    virtual void updateMarkers() {}
};
