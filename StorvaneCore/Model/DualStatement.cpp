#include "Model/DualStatement.h"

#include "Model/DocumentModel.h"

static void describeDualStatement(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(DualStatement, "DualStatement", describeDualStatement)
STORVANE_REGISTER_ENTITY(documentModelName, DualStatement)
