/*
 * Repairs the children of a statement and finds its speaking character. The repair returns true
 * exactly when the statement itself was destroyed or dissolved, so a caller must not go on using
 * it then.
 */
#include "Model/Statement.h"

#include "Model/DocumentModel.h"
#include "Model/Charakter.h"
#include "Model/Persona.h"
#include "Model/Revision.h"

static void describeStatement(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(Statement, "Statement", describeStatement)
STORVANE_REGISTER_ENTITY(documentModelName, Statement)

bool Statement::applyRepairRule()
{
    BaseItem *child = firstChild();
    while (child) {
        if (child->type() == ItemType::scene) {
            if (!parent())
                return false; // a statement outside any tree has nowhere to put the scene
            moveScenesOut(*child);
            if (firstChild())
                return false;
            destroy();
            return true;
        }
        if (child->dissolvesInsideStatement()) {
            child->dissolve();
            // Starts over instead of reading next() from a child just dissolved.
            child = firstChild();
        } else if (child->type() == ItemType::persona && child->previous()) {
            if (!parent())
                return false;
            splitOff(*child);
            // The walk ends after a split; the children are not examined further in this call.
            return false;
        } else if (child->staysInsideStatement()) {
            child = child->next();
        } else {
            child->liftOutOfParent();
            // The lift left the child in place, so the walk steps past it; starting over would
            // loop forever.
            if (child->parent() == this) {
                child = child->next();
                continue;
            }
            if (!firstChild()) {
                destroy();
                return true;
            }
            child = firstChild();
        }
    }
    if (firstChild())
        return false;
    dissolve();
    return true;
}

Charakter *Statement::charakter() const
{
    Charakter *last = nullptr;
    for (BaseItem *child = firstChild(); child; child = child->next()) {
        if (auto *persona = dynamic_cast<Persona *>(child))
            last = persona->charakter();
    }
    // The last persona decides, even when it has no character and an earlier one does.
    return last;
}
