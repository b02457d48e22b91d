/*
 * Keeps one pointer to the layer maker for the whole process, null until one is installed, without
 * owning it.
 */
#include "Kit/CardStrip/CardStripLayers.h"

namespace {

CardStripLayers *&installedLayers()
{
    static CardStripLayers *layers = nullptr;
    return layers;
}

} // namespace

CardStripLayers *CardStripLayers::installed()
{
    return installedLayers();
}

void CardStripLayers::install(CardStripLayers *layers)
{
    installedLayers() = layers;
}
