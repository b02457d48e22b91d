#include "Model/Scene.h"

#include "Foundation/FatalError.h"
#include "Model/DocumentModel.h"
#include "Model/Location.h"
#include "Model/RepairMoves.h"
#include "Model/Revision.h"

static void describeScene(EntityBuilder &entity)
{
    entity.attribute("locationArc", AttributeType::String);
    entity.attribute("showCastList", AttributeType::Boolean).required().defaultValue(false);
    entity.toOne("location", "Location", "scenes");
    entity.toMany("nonSpeaking", "Charakter", "nonSpeakingInScene");
    entity.toMany("arcbeats", "ArcBeat", "scene");
    entity.toMany("cards", "Card", "scene");
    entity.toMany("props", "PropsScenes", "scene");
    entity.toMany("firstInSociogram", "Sociogram", "startScene");
    entity.toOne("endInSociogram", "Sociogram", "endScene");
}
STORVANE_DEFINE_ENTITY(Scene, "Scene", describeScene)
STORVANE_REGISTER_ENTITY(documentModelName, Scene)

using namespace RepairMoves;

namespace {

bool isHeading(const BaseItem *item)
{
    return item && item->type() == ItemType::intExt;
}

bool holdsHeading(const BaseItem &scene)
{
    for (BaseItem *child = scene.firstChild(); child; child = child->next())
        if (isHeading(child))
            return true;
    return false;
}

} // namespace

bool Scene::applyRepairRule()
{
    if (!revision())
        fatalError(QStringLiteral("The scene belongs to no revision"));
    bool wrapped = false;
    BaseItem *child = firstChild();
    const auto startOver = [&] {
        wrapped = false;
        child = firstChild();
    };
    while (child) {
        const ItemType kind = child->type();
        if (child->staysInsideStatement()) {
            BaseItem *following = child->next();
            BaseItem *statement = newItem(*this, ItemType::statement);
            insertAfter(*child, *statement);
            child->unlink();
            appendChild(*statement, *child);
            wrapped = true;
            child = statement->next();
            if (!following)
                startOver();
        } else if (kind == ItemType::scene) {
            // The nested scene and the scenes right after it follow this one; the rest goes on in a clone.
            BaseItem *anchor = this;
            BaseItem *moving = child;
            while (moving && moving->type() == ItemType::scene) {
                BaseItem *following = moving->next();
                moving->unlink();
                insertAfter(*anchor, *moving);
                anchor = moving;
                moving = following;
            }
            if (moving) {
                BaseItem *clone = shallowClone(*this);
                insertAfter(*anchor, *clone);
                while (moving) {
                    BaseItem *following = moving->next();
                    moving->unlink();
                    appendChild(*clone, *moving);
                    moving = following;
                }
            }
            startOver();
        } else if (kind == ItemType::root || kind == ItemType::titlePage) {
            dissolve(*child);
            startOver();
        } else if (kind == ItemType::intExt && child->previous()) {
            BaseItem *before = child->previous();
            if (!isHeading(before) || before->templateItem() == child->templateItem()) {
                splitOff(*this, *child);
                if (!holdsHeading(*this))
                    setLocation(nullptr);
                if (!wrapped)
                    break;
                startOver();
            } else {
                child = child->next();
            }
        } else if (kind == ItemType::statement) {
            BaseItem *following = child->next();
            if (following && following->type() == ItemType::statement && following->firstChild()
                && following->firstChild()->type() != ItemType::persona) {
                while (BaseItem *moved = following->firstChild()) {
                    moved->unlink();
                    appendChild(*child, *moved);
                }
                destroyItem(*following);
                startOver();
            } else {
                child = following;
            }
        } else if (kind == ItemType::title || kind == ItemType::tocContainer || kind == ItemType::actInfo
                   || kind == ItemType::act) {
            liftOutOfParent(*child);
            if (child->parent() == this)
                child = child->next(); // a scene outside any tree has nowhere to put it
            else
                startOver();
        } else {
            child = child->next();
        }
        if (!child && wrapped)
            startOver();
    }
    if (!firstChild()) {
        destroyItem(*this);
        return true;
    }
    if (!holdsHeading(*this) && location())
        setLocation(nullptr);
    return false;
}
