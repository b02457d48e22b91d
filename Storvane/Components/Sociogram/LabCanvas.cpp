/*
 * Finds and removes the layers and arrows of a canvas by the identity of their node or relation.
 * Ownership differs: the layer tree owns the node layers and the list only points to them, while
 * the list of arrows owns its entries. Each removal is ordered to suit that.
 */
#include "Components/Sociogram/LabCanvas.h"

#include "Components/Sociogram/Arrow.h"
#include "Components/Sociogram/NodeLayer.h"

#include <algorithm>

LabCanvasLayers::LabCanvasLayers() = default;

LabCanvasLayers::~LabCanvasLayers() = default;

NodeLayer *LabCanvasLayers::nodeLayerFor(const SociogramNode &node) const
{
    const auto found = std::find_if(nodeLayers.begin(), nodeLayers.end(),
                                    [&node](const NodeLayer *layer) { return layer->node() == &node; });
    return found == nodeLayers.end() ? nullptr : *found;
}

Arrow *LabCanvasLayers::arrowFor(const SociogramRelation &relation) const
{
    const auto found = std::find_if(arrows.begin(), arrows.end(),
                                    [&relation](const auto &arrow) { return arrow->relation() == &relation; });
    return found == arrows.end() ? nullptr : found->get();
}

bool LabCanvasLayers::hasNodeLayer(const SociogramNode &node) const
{
    return nodeLayerFor(node) != nullptr;
}

void LabCanvasLayers::removeNodeLayers(const SociogramNode &node)
{
    if (NodeLayer *layer = nodeLayerFor(node)) {
        // The list is cleared first because the comparison reads each layer, which must still
        // exist then.
        std::erase_if(nodeLayers, [&node](const NodeLayer *each) { return each->node() == &node; });
        // The tree owned it: taking it out ends it.
        layer->removeFromSuperlayer();
    }
}

void LabCanvasLayers::removeArrows(const SociogramRelation &relation)
{
    // The arrow leaves the tree while it is still alive; erasing its entry afterwards destroys it.
    if (Arrow *arrow = arrowFor(relation))
        arrow->remove();
    std::erase_if(arrows, [&relation](const auto &each) { return each->relation() == &relation; });
}
