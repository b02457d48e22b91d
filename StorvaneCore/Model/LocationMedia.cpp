/*
 * Describes a picture's link to its location, paired with the location's media, and registers the
 * entity.
 */
#include "Model/LocationMedia.h"

#include "Model/DocumentModel.h"

static void describeLocationMedia(EntityBuilder &entity)
{
    entity.toOne("location", "Location", "media");
}
STORVANE_DEFINE_ENTITY(LocationMedia, "LocationMedia", describeLocationMedia)
STORVANE_REGISTER_ENTITY(documentModelName, LocationMedia)
