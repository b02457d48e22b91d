#include "Model/Parenthetical.h"

#include "Model/DocumentModel.h"

static void describeParenthetical(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(Parenthetical, "Parenthetical", describeParenthetical)
STORVANE_REGISTER_ENTITY(documentModelName, Parenthetical)
