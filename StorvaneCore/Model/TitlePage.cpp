#include "Model/TitlePage.h"

#include "Model/DocumentModel.h"

static void describeTitlePage(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(TitlePage, "TitlePage", describeTitlePage)
STORVANE_REGISTER_ENTITY(documentModelName, TitlePage)
