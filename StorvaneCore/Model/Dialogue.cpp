#include "Model/Dialogue.h"

#include "Model/DocumentModel.h"

static void describeDialogue(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(Dialogue, "Dialogue", describeDialogue)
STORVANE_REGISTER_ENTITY(documentModelName, Dialogue)
