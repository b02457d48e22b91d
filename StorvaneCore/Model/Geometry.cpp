/*
 * Describes page geometry to the document model as six required floats and a link to the revision.
 */
#include "Model/Geometry.h"

#include "Model/DocumentModel.h"

static void describeGeometry(EntityBuilder &entity)
{
    // The stored sizes start at 0, not at the header's 500 and 70, so code that inserts a geometry
    // has to fill it.
    entity.attribute("paperWidth", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("paperHeight", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("marginTop", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("marginBottom", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("marginHeader", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("marginFooter", AttributeType::Float).required().defaultValue(0.0f);
    entity.toOne("revision", "Revision", "geometry");
}
STORVANE_DEFINE_ENTITY(Geometry, "Geometry", describeGeometry)
STORVANE_REGISTER_ENTITY(documentModelName, Geometry)
