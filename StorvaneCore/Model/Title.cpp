#include "Model/Title.h"

#include "Model/DocumentModel.h"

static void describeTitle(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(Title, "Title", describeTitle)
STORVANE_REGISTER_ENTITY(documentModelName, Title)
