#pragma once

#include <QImage>

// The sociogram's own pictures, embedded in its library.
namespace SociogramImages {

// "SociogramNodeRelation": the disc at a node's right end from which the user drags a new relation (48 by
// 48 pixels, drawn at 20 points in a standard node).
QImage nodeRelationDisc();

} // namespace SociogramImages
