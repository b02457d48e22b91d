#include "Model/Act.h"

#include "Model/DocumentModel.h"

static void describeAct(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(Act, "Act", describeAct)
STORVANE_REGISTER_ENTITY(documentModelName, Act)
