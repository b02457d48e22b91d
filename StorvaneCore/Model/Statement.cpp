#include "Model/Statement.h"

#include "Model/DocumentModel.h"
#include "Model/Charakter.h"
#include "Model/Persona.h"
#include "Model/RepairMoves.h"
#include "Model/Revision.h"

static void describeStatement(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(Statement, "Statement", describeStatement)
STORVANE_REGISTER_ENTITY(documentModelName, Statement)

using namespace RepairMoves;

bool Statement::applyRepairRule()
{
    BaseItem *child = firstChild();
    while (child) {
        if (child->type() == ItemType::scene) {
            if (!parent())
                return false; // a statement outside any tree has nowhere to put the scene
            RepairMoves::moveScenesOut(*this, *child);
            if (firstChild())
                return false;
            destroyItem(*this);
            return true;
        }
        if (child->dissolvesInsideStatement()) {
            RepairMoves::dissolve(*child);
            child = firstChild();
        } else if (child->type() == ItemType::persona && child->previous()) {
            if (!parent())
                return false;
            RepairMoves::splitOff(*this, *child);
            return false;
        } else if (child->staysInsideStatement()) {
            child = child->next();
        } else {
            RepairMoves::liftOutOfParent(*child);
            if (child->parent() == this) {
                child = child->next();
                continue;
            }
            if (!firstChild()) {
                destroyItem(*this);
                return true;
            }
            child = firstChild();
        }
    }
    if (firstChild())
        return false;
    RepairMoves::dissolve(*this);
    return true;
}

Charakter *Statement::charakter() const
{
    Charakter *last = nullptr;
    bool seen = false;
    for (BaseItem *child = firstChild(); child; child = child->next()) {
        if (auto *persona = dynamic_cast<Persona *>(child)) {
            last = persona->charakter();
            seen = true;
        }
    }
    return seen ? last : nullptr;
}
