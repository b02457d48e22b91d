#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// The pictures of locations, drawn here until the shipped artwork takes their names' place.
namespace LocationPictures {

// The picture named by Location::nameOfImageBig or nameOfImageSmall (also the small "NoBorder" ones of
// the kind pop-up), or the "NoLocations" sign; a shipped image of that name wins. A name of none of
// them gives a null image.
QImage named(const QString &name);

// The bare sign of a kind (0 location, 1 sub-location, 2 state; others as a location) in one colour, on
// a transparent square of `side` pixels; kept once made, for the rows of long trees.
QImage sign(qint64 kind, int side, const QColor &colour);

} // namespace LocationPictures
