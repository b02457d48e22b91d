#include "Model/TocContainer.h"

#include "Model/DocumentModel.h"

static void describeTocContainer(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(TocContainer, "TocContainer", describeTocContainer)
STORVANE_REGISTER_ENTITY(documentModelName, TocContainer)

static void describeTocContainerTitle(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(TocContainer::Title, "TocContainerTitle", describeTocContainerTitle)
STORVANE_REGISTER_ENTITY(documentModelName, TocContainer::Title)
