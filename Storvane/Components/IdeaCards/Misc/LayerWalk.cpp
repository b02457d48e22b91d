#include "Components/IdeaCards/Misc/LayerWalk.h"

#include "Kit/Layers/Layer.h"

void forEachChildAndSelf(Layer &layer, int depth, const std::function<void(Layer &, int)> &visit)
{
    visit(layer, depth);
    // By index: a visit may add sublayers below the one it is given, never to its superlayers.
    for (size_t i = 0; i < layer.sublayers().size(); ++i)
        forEachChildAndSelf(*layer.sublayers()[i], depth + 1, visit);
}
