#include "Model/Project.h"

#include "Model/DocumentModel.h"

static void describeProject(EntityBuilder &entity)
{
    entity.attribute("title", AttributeType::String);
    entity.attribute("author", AttributeType::String);
    entity.attribute("date", AttributeType::String);
    entity.attribute("font", AttributeType::String);
    entity.attribute("colorBandWidth", AttributeType::Float).required().defaultValue(0.0f);
}
STORVANE_DEFINE_ENTITY(Project, "Project", describeProject)
STORVANE_REGISTER_ENTITY(documentModelName, Project)
