#include "Model/Statement.h"

#include "Model/DocumentModel.h"

static void describeStatement(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(Statement, "Statement", describeStatement)
STORVANE_REGISTER_ENTITY(documentModelName, Statement)
