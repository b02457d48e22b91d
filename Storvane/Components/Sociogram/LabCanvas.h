#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

class Arrow;
class Layer;
class NodeLayer;
class SociogramNode;
class SociogramRelation;

// What the layout model needs from the canvas that shows its sociogram: to hear of new nodes and relations
// (the canvas makes their node layers and arrows), to drop the layers of nodes and relations that go, and
// to redraw after each step. The canvas outlives its model. Main thread only.
class LabCanvas
{
public:
    virtual ~LabCanvas() = default;

    // Pixels per model unit, 6 to 60; always positive.
    virtual qreal zoom() const = 0;
    // The canvas makes the node's one node layer.
    virtual void wasAdded(SociogramNode &node) = 0;
    // The canvas makes the relation's arrow.
    virtual void wasAdded(SociogramRelation &relation) = 0;
    // Whether the canvas shows a layer of the node.
    virtual bool hasNodeLayer(const SociogramNode &node) const = 0;
    // Takes the node's layer out of the tree and forgets every layer of the node.
    virtual void removeNodeLayers(const SociogramNode &node) = 0;
    // Takes the relation's arrow out of the tree and forgets every arrow of the relation.
    virtual void removeArrows(const SociogramRelation &relation) = 0;
    virtual void setNeedsDisplay() = 0;
};

// The lists that a canvas keeps of its node layers and arrows, and their removal, for canvases that show
// their sociogram in a layer tree (the editor's canvas and the off-screen pictures).
class LabCanvasLayers : public LabCanvas
{
public:
    // The node layers in the tree of the canvas layer; the tree owns them.
    std::vector<NodeLayer *> nodeLayers;
    std::vector<std::unique_ptr<Arrow>> arrows;

    LabCanvasLayers();
    ~LabCanvasLayers() override;

    NodeLayer *nodeLayerFor(const SociogramNode &node) const;
    Arrow *arrowFor(const SociogramRelation &relation) const;

    bool hasNodeLayer(const SociogramNode &node) const override;
    void removeNodeLayers(const SociogramNode &node) override;
    void removeArrows(const SociogramRelation &relation) override;
};
