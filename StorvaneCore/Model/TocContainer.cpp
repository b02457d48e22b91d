#include "Model/TocContainer.h"

#include "Foundation/FatalError.h"
#include "Model/DocumentModel.h"
#include "Model/DocumentServices.h"
#include "Model/ItemSelection.h"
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

void TocContainer::destroy(const ItemSelection &selection)
{
    if (!revision())
        fatalError(QStringLiteral("The table of contents belongs to no revision"));
    destroyEmptyContainer(*this, selection);
}

void destroyEmptyContainer(BaseItem &container, const ItemSelection &selection)
{
    if (container.firstChild())
        return;
    if (selection.startItem() == &container) {
        if (BaseItem *before = container.previousItemWithCaretPlaces()) {
            selection.selectEnd(*before);
        } else {
            ItemCreation empty;
            empty.text = QString(QLatin1String(""));
            BaseItem *paragraph = createItem(container, ItemType::general, empty);
            container.appendSibling(*paragraph);
            BaseItem *top = container.topmost();
            // The repair finds the paragraph a place where it may stand; it also removes the empty container
            // when its own rule says so.
            if (top->type() == ItemType::root)
                top->repair();
            paragraph->assignDefaultMarginsRec();
            selection.select(*paragraph, 0);
        }
    }
    if (container.removedFromContext())
        return;
    container.destroy();
}
