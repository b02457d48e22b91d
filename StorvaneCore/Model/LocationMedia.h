#pragma once

#include "Model/Media.h"

#include <QString>

class Location;

// A picture or file of a location.
class LocationMedia : public Media
{
    STORVANE_ENTITY(LocationMedia, Media)
public:
    STORVANE_TO_ONE(Location, location, setLocation)
};
