#include "Model/Root.h"

#include "Model/DocumentModel.h"

static void describeRoot(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(Root, "Root", describeRoot)
STORVANE_REGISTER_ENTITY(documentModelName, Root)
