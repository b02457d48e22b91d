#pragma once

#include <QPointF>

#include <vector>

class Layer;
class QPainter;

// Vector printing of a layer tree: every layer draws itself (Layer::print()) straight into the painter,
// so fills, borders, the layers' own drawing and text come out at the device's resolution and text
// stays text in a PDF.
//
// Unlike the screen (LayerRenderer), printing places each layer by the sum of the frame origins from
// the root down, and applies no transforms, sublayer transforms, masks or opacities between 0 and 1;
// layers that need a placement of their own apply it in their print() (the arrow layers). The whole
// tree prints in one order sorted by zPosition across all levels, so a grid at a negative z prints
// under the root's own box. What is not seen on screen does not print: a hidden layer or one of
// opacity 0 is left out with its sublayers.
//
// The painter's coordinates are the root's own (y-up, as the tree's); the caller flips and scales
// them onto the page. Main thread only.
namespace LayerPrinting {

// Prints `root` and every shown layer below it; leaves the painter's state as it was.
void drawForPrinting(QPainter &painter, const Layer &root);

// The layers drawForPrinting() prints, in the order it prints them: the shown tree depth first,
// parents before children, sorted stably by zPosition.
std::vector<const Layer *> printOrder(const Layer &root);

// Where a layer of the tree prints, in the root's coordinates: the sum of the frame origins of the
// layer and its superlayers below the root; (0, 0) for the root itself.
QPointF printOffset(const Layer &layer, const Layer &root);

} // namespace LayerPrinting
