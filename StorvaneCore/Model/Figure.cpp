#include "Model/Figure.h"

#include "Model/DocumentModel.h"

static void describeFigure(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(Figure, "Figure", describeFigure)
STORVANE_REGISTER_ENTITY(documentModelName, Figure)
