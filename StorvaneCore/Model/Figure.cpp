/*
 * Registers the figure entity and hands its removal to the shared handling of emptied containers.
 */
#include "Model/Figure.h"

#include "Foundation/FatalError.h"
#include "Model/DocumentModel.h"
#include "Model/Revision.h"
#include "Model/TocContainer.h"

static void describeFigure(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(Figure, "Figure", describeFigure)
STORVANE_REGISTER_ENTITY(documentModelName, Figure)

void Figure::destroy(const ItemSelection &selection)
{
    // Ends the program before anything is removed when the figure has no revision.
    if (!revision())
        fatalError(QStringLiteral("The figure belongs to no revision"));
    destroyEmptyContainer(*this, selection);
}
