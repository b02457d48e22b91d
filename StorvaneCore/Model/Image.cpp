#include "Model/Image.h"

#include "Model/DocumentModel.h"

static void describeImage(EntityBuilder &entity)
{
    entity.attribute("url", AttributeType::String);
}
STORVANE_DEFINE_ENTITY(Image, "Image", describeImage)
STORVANE_REGISTER_ENTITY(documentModelName, Image)

void Image::destroy(const ItemSelection &selection)
{
    Q_UNUSED(selection)
    destroyText();
    unlink();
    deleteFromContext();
}
