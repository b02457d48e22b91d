#pragma once

#include "Kit/Lists/ImageCache.h"

#include <QImage>

#include <optional>

class Charakter;
class Location;
class PackageManager;
class Props;

// The first picture (lowest order) of a character, prop or location in a variant of the shared image cache:
// on a miss read from the package's assets and cut to the square thumbnail at the media's offsets. None
// when it has no picture or its file cannot be read.
namespace EntityPictures {

std::optional<QImage> picture(const Charakter &charakter, const PackageManager &packageManager, CacheVersion version);
std::optional<QImage> picture(const Props &props, const PackageManager &packageManager, CacheVersion version);
std::optional<QImage> picture(const Location &location, const PackageManager &packageManager, CacheVersion version);

} // namespace EntityPictures
