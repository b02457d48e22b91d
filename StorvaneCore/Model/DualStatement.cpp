#include "Model/DualStatement.h"

#include "Model/DocumentModel.h"
#include "Model/Revision.h"

#include <vector>

static void describeDualStatement(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(DualStatement, "DualStatement", describeDualStatement)
STORVANE_REGISTER_ENTITY(documentModelName, DualStatement)

bool DualStatement::applyRepairRule()
{
    BaseItem *child = firstChild();
    int position = 0;
    while (child) {
        if (child->type() != ItemType::statement) {
            child->liftOutOfParent();
            if (child->parent() == this) {
                child = child->next();
                ++position;
                continue;
            }
        } else if (position < 2 || !parent()) {
            child = child->next();
            ++position;
            continue;
        } else {
            BaseItem *moving = child;
            std::vector<BaseItem *> moved;
            for (BaseItem *each = child; each; each = each->next())
                moved.push_back(each);
            moving->moveOutAfterParent();
            for (BaseItem *each : moved)
                each->assignDefaultMarginsRec();
        }
        child = firstChild();
        position = 0;
    }
    qsizetype count = 0;
    for (BaseItem *each = firstChild(); each; each = each->next())
        ++count;
    if (count > 1)
        return false;
    dissolve();
    return true;
}
