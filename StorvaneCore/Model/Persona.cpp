#include "Model/Persona.h"

#include "Model/DocumentModel.h"

static void describePersona(EntityBuilder &entity)
{
    entity.toOne("charakter", "Charakter", "personas");
}
STORVANE_DEFINE_ENTITY(Persona, "Persona", describePersona)
STORVANE_REGISTER_ENTITY(documentModelName, Persona)
