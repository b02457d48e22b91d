#pragma once

#include <functional>

class Layer;

// Calls `visit` with the layer and `depth`, then, in sublayer order and depth first, with every layer
// below it and its depth counted from there (a sublayer one deeper than its superlayer).
void forEachChildAndSelf(Layer &layer, int depth, const std::function<void(Layer &, int)> &visit);
