/*
 * Registers arc beats with the document model, and finds, creates and describes them. A beat links
 * one Charakter and one Scene, and both of those name the reverse side "arcbeats".
 */
#include "Model/ArcBeat.h"

#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/DocumentModel.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"

static void describeArcBeat(EntityBuilder &entity)
{
    entity.attribute("content", AttributeType::String);
    entity.toOne("charakter", "Charakter", "arcbeats");
    entity.toOne("scene", "Scene", "arcbeats");
}
STORVANE_DEFINE_ENTITY(ArcBeat, "ArcBeat", describeArcBeat)
STORVANE_REGISTER_ENTITY(documentModelName, ArcBeat)

ArcBeat *ArcBeat::findBy(Charakter *charakter, Scene *scene)
{
    if (!charakter || !charakter->context())
        return nullptr;
    TypedFetchRequest<ArcBeat> request = fetchRequest();
    request.setPredicate(Predicate(QStringLiteral("charakter == %@ and scene == %@"), {charakter, scene}));
    request.setFetchLimit(1);
    const std::vector<ArcBeat *> found = charakter->context()->fetch(request);
    return found.empty() ? nullptr : found.front();
}

// Does not look for an existing beat, so call findBy() first to keep to one per pair. The beat
// joins the scene's context and revision; the charakter is set without a null check.
ArcBeat *ArcBeat::createFor(Charakter *charakter, Scene *scene)
{
    if (!scene || !scene->context() || !scene->revision())
        return nullptr;
    auto *beat = static_cast<ArcBeat *>(newRevisionable(*scene->context(), scene->revision(), QStringLiteral("ArcBeat")));
    beat->setScene(scene);
    beat->setCharakter(charakter);
    return beat;
}

QString ArcBeat::description() const
{
    const Charakter *c = charakter();
    // Missing parts get short marks, so a beat with neither name nor scene text reads "ArcBeat nc
    // ns".
    const QString who = c && !c->name().isNull() ? c->name() : QStringLiteral("nc");
    const Scene *where = scene();
    QString what = QStringLiteral("ns");
    if (where && where->text() && where->text()->string())
        what = *where->text()->string();
    return QStringLiteral("ArcBeat ") + who + QLatin1Char(' ') + what;
}
