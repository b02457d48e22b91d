#pragma once

#include "Services/DarkMode.h"

#include <QImage>

// The idea board's empty-state pictures, drawn in code in the inks of the appearance they are shown in.
// Each is 240 by 160 points at a device pixel ratio of 1.
namespace IdeaCollectionImages {

// "NoCollections": three stacked, dashed boards without cards: the document has no board yet.
QImage noCollections(Appearance appearance);
// "NoCollectionCards": one board with a dashed card place and a plus: the board has no card yet.
QImage noCollectionCards(Appearance appearance);

} // namespace IdeaCollectionImages
