/*
 * Registers the character picture with the object model, linking its `charakter` to the inverse
 * collection `Charakter::media`.
 */
#include "Model/CharakterMedia.h"

#include "Model/DocumentModel.h"

static void describeCharakterMedia(EntityBuilder &entity)
{
    entity.toOne("charakter", "Charakter", "media");
}
STORVANE_DEFINE_ENTITY(CharakterMedia, "CharakterMedia", describeCharakterMedia)
STORVANE_REGISTER_ENTITY(documentModelName, CharakterMedia)
