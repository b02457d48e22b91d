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

namespace {

// A column nobody has written in yet: a statement holding only a cue without text.
bool bareColumn(const BaseItem &item)
{
    const BaseItem *cue = item.firstChild();
    if (item.type() != ItemType::statement || !cue || cue->next() || cue->type() != ItemType::persona)
        return false;
    const std::optional<QString> text = cue->textString();
    return !text || text->isEmpty();
}

} // namespace

bool DualStatement::applyRepairRule()
{
    // Another kind of paragraph inside the block splits it, and each part dissolves into its statement:
    // an untouched column behind that paragraph would be left as a stray nameless cue. It goes instead.
    bool splits = false;
    for (BaseItem *each = firstChild(); each;) {
        BaseItem *following = each->next();
        if (each->type() != ItemType::statement)
            splits = true;
        else if (splits && bareColumn(*each))
            each->destroy();
        each = following;
    }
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
