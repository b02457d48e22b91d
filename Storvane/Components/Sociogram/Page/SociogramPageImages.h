#pragma once

#include <QImage>

// The sociogram page's empty-state pictures, drawn in code: three discs joined by arrows in the greys of
// the placeholders, so that they read on the light and the dark paper alike. Each is 240 by 160 points at a
// device pixel ratio of 1.
namespace SociogramPageImages {

// "NoSociograms": the discs in outline, dashed, with nothing between them: the document has no sociogram.
QImage noSociograms();
// "NoSociogramCharacters": one empty frame with a plus: the sociogram has no node yet.
QImage noSociogramCharacters();

} // namespace SociogramPageImages
