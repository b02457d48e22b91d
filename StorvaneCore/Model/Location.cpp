#include "Model/Location.h"

#include "Model/DocumentModel.h"

static void describeLocation(EntityBuilder &entity)
{
    entity.attribute("name", AttributeType::String);
    entity.attribute("details", AttributeType::String);
    entity.attribute("kind", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("shootingLocation", AttributeType::Boolean).required().defaultValue(false);
    entity.attribute("userCreated", AttributeType::Boolean).required().defaultValue(false);
    entity.toOne("parent", "Location", "locations");
    entity.toMany("locations", "Location", "parent");
    entity.toMany("scenes", "Scene", "location");
    entity.toMany("media", "LocationMedia", "location");
    entity.toMany("baseItem", "BaseItem", "bookLocations");
}
STORVANE_DEFINE_ENTITY(Location, "Location", describeLocation)
STORVANE_REGISTER_ENTITY(documentModelName, Location)
