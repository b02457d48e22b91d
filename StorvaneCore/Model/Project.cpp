/*
 * Finds or makes the document's single record and hands out the colours of new notes and cards
 * from counters stored in it. Both take methods go through of(), so the first call may insert the
 * record, and both write the counter back for the next call.
 */
#include "Model/Project.h"

#include "Model/DocumentModel.h"
#include "ObjectStore/FetchRequest.h"
#include "ObjectStore/ObjectContext.h"

Project &Project::of(ObjectContext &context)
{
    auto request = fetchRequest();
    request.setFetchLimit(1);
    const std::vector<Project *> found = context.fetch(request);
    // A new record has the model's defaults, so both sequences begin at 1.
    return found.empty() ? *context.insert<Project>() : *found.front();
}

qint64 Project::takeNoteColor(ObjectContext &context)
{
    Project &project = of(context);
    const qint64 color = project.noteColorCounter();
    // The stored value itself wraps: after 5 comes 0.
    project.setNoteColorCounter((color + 1) % 6);
    return color;
}

qint64 Project::takeCardColor(ObjectContext &context)
{
    Project &project = of(context);
    const qint64 counter = project.cardColorCounter();
    project.setCardColorCounter(counter + 1);
    // Here the counter goes on growing and the result alone wraps: 7 gives 7, 8 gives 0, 9 gives
    // 1.
    return counter % 8;
}

static void describeProject(EntityBuilder &entity)
{
    entity.attribute("title", AttributeType::String);
    entity.attribute("author", AttributeType::String);
    entity.attribute("date", AttributeType::String);
    entity.attribute("font", AttributeType::String);
    entity.attribute("colorBandWidth", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("noteColorCounter", AttributeType::Integer64).required().defaultValue(qint64(1));
    entity.attribute("cardColorCounter", AttributeType::Integer64).required().defaultValue(qint64(1));
}
STORVANE_DEFINE_ENTITY(Project, "Project", describeProject)
STORVANE_REGISTER_ENTITY(documentModelName, Project)
