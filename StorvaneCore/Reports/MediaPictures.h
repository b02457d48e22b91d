#pragma once

#include "Model/AssetLocator.h"
#include "Reports/MediaPicture.h"

#include <QList>

class Charakter;
class Location;
class Media;
class Props;

// What the reports read of the model's pictures.
namespace MediaPictures {

// The media's asset name, unique id (none where the stored value is missing) and framing.
MediaPicture picture(const Media &media);

// An owner's pictures, its main picture (the lowest `order`) first.
QList<MediaPicture> pictures(const Charakter &charakter);
QList<MediaPicture> pictures(const Location &location);
QList<MediaPicture> pictures(const Props &props);

} // namespace MediaPictures
