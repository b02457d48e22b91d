#include "Model/TocContainer.h"

#include "Foundation/FatalError.h"
#include "Model/DocumentModel.h"
#include "Model/Revision.h"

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

namespace {

void destroyWithDescendants(BaseItem &item)
{
    while (BaseItem *child = item.firstChild())
        destroyWithDescendants(*child);
    item.destroy();
}

} // namespace

bool TocContainer::applyRepairRule()
{
    BaseItem *first = firstChild();
    BaseItem *last = lastChild();
    if (first && last && last->type() == ItemType::toc && first != last) {
        BaseItem *child = first->next();
        while (child && child->type() != ItemType::toc) {
            BaseItem *following = child->next();
            destroyWithDescendants(*child);
            child = following;
        }
        return false;
    }
    // The container goes with its children, so that no table is left behind outside the tree. Its place
    // in the parent is gone, which the repair of the parent must hear.
    destroyWithDescendants(*this);
    return true;
}
