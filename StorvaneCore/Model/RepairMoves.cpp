/*
 * Gives the repair rules plain functions for moving, splitting, creating and deleting items of the
 * tree. Most pass straight on to the item; the creating ones go through the document services of
 * the owner's context and return items that the caller still has to place.
 */
#include "Model/RepairMoves.h"

#include "Foundation/FatalError.h"
#include "Model/BaseItem.h"
#include "Model/DocumentServices.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "ObjectStore/ObjectContext.h"

namespace RepairMoves {

// The moves themselves are the tree's own operations; these names keep the repair rules readable.

BaseItem *lastChild(const BaseItem &container)
{
    return container.lastChild();
}

void appendChild(BaseItem &container, BaseItem &child)
{
    container.append(child);
}

void insertAfter(BaseItem &anchor, BaseItem &item)
{
    anchor.appendSibling(item);
}

void insertBefore(BaseItem &anchor, BaseItem &item)
{
    anchor.prependSibling(item);
}

BaseItem *shallowClone(const BaseItem &item)
{
    return item.shallowClone();
}

void destroyItem(BaseItem &item)
{
    item.destroy();
}

void dissolve(BaseItem &item)
{
    item.dissolve();
}

BaseItem *splitOff(BaseItem &container, BaseItem &from)
{
    container.splitOff(from);
    // The split puts the new container right behind this one, so the next sibling is the part
    // split off.
    return container.next<BaseItem>();
}

void liftOutOfParent(BaseItem &item)
{
    item.liftOutOfParent();
}

void moveScenesOut(BaseItem &container, BaseItem &from)
{
    container.moveScenesOut(from);
}

void moveOutAfterParent(BaseItem &item)
{
    item.moveOutAfterParent();
}

BaseItem *newItem(const BaseItem &owner, ItemType type, const std::optional<QString> &text)
{
    ObjectContext *context = owner.context();
    // Ends the program instead of returning null, so callers such as newSceneWithEmptyParagraph
    // use the result unchecked.
    if (!context)
        fatalError(QStringLiteral("An item without context cannot make new items"));
    ItemCreation creation;
    creation.text = text;
    return requiredDocumentServices(*context).createItem(*context, owner.revision(), type, creation);
}

BaseItem *newSceneWithEmptyParagraph(const BaseItem &owner)
{
    BaseItem *scene = newItem(owner, ItemType::scene);
    BaseItem *general = newItem(owner, ItemType::general, QString(QLatin1String("")));
    // The paragraph goes into the scene before it gets its margins, because the default geometry
    // depends on its place.
    appendChild(*scene, *general);
    general->assignDefaultMarginsRec();
    return scene;
}

bool repair(BaseItem &item)
{
    return item.repair();
}

} // namespace RepairMoves
