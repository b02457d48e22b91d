#include "Model/RepairMoves.h"

#include "Foundation/FatalError.h"
#include "Model/BaseItem.h"
#include "Model/DocumentServices.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "ObjectStore/ObjectContext.h"

namespace RepairMoves {

BaseItem *lastChild(const BaseItem &container)
{
    BaseItem *last = container.firstChild();
    while (last && last->next())
        last = last->next();
    return last;
}

void appendChild(BaseItem &container, BaseItem &child)
{
    if (BaseItem *last = lastChild(container)) {
        last->setNext(&child);
        child.setParent(&container);
    } else {
        child.setFirstChildParent(&container);
    }
    container.addToChildren(&child);
}

void insertAfter(BaseItem &anchor, BaseItem &item)
{
    if (&anchor == &item)
        fatalError(QStringLiteral("An item cannot be placed next to itself"));
    BaseItem *after = anchor.next();
    anchor.setNext(&item);
    item.setNext(after);
    if (BaseItem *container = anchor.parent()) {
        item.setParent(container);
        container->addToChildren(&item);
    }
}

void insertBefore(BaseItem &anchor, BaseItem &item)
{
    if (&anchor == &item)
        fatalError(QStringLiteral("An item cannot be placed next to itself"));
    BaseItem *container = anchor.parent();
    if (BaseItem *before = anchor.previous()) {
        insertAfter(*before, item);
        return;
    }
    if (container && container->firstChild() == &anchor) {
        container->setFirstChild(&item);
        item.setNext(&anchor);
        container->addToChildren(&item);
        return;
    }
    item.setNext(&anchor);
}

BaseItem *shallowClone(const BaseItem &item)
{
    ObjectContext *context = item.context();
    if (!context)
        fatalError(QStringLiteral("An item without context cannot be cloned"));
    ItemCreation creation;
    if (!item.templateItem().isEmpty())
        creation.templateItem = item.templateItem();
    BaseItem *clone = requiredDocumentServices(*context).createItem(*context, item.revision(), item.type(), creation);
    clone->setAlignment(item.alignment());
    clone->setSpacing(item.spacing());
    clone->setLeft(item.left());
    clone->setRight(item.right());
    clone->setSpaceBefore(item.spaceBefore());
    clone->setSpaceAfter(item.spaceAfter());
    clone->setOmitted(item.omitted());
    if (const auto *scene = dynamic_cast<const Scene *>(&item)) {
        auto *sceneClone = static_cast<Scene *>(clone);
        sceneClone->setLocationArc(scene->locationArc());
        sceneClone->setShowCastList(scene->showCastList());
    }
    return clone;
}

void destroyItem(BaseItem &item)
{
    item.destroyText();
    item.unlink();
    item.deleteFromContext();
}

void dissolve(BaseItem &item)
{
    while (BaseItem *child = item.firstChild()) {
        if (child == &item)
            fatalError(QStringLiteral("An item cannot be its own child"));
        child->unlink();
        insertBefore(item, *child);
        child->assignDefaultMarginsRec();
    }
    item.beforeDestroy();
    destroyItem(item);
}

BaseItem *splitOff(BaseItem &container, BaseItem &from)
{
    BaseItem *clone = shallowClone(container);
    insertAfter(container, *clone);
    for (BaseItem *moving = &from; moving;) {
        BaseItem *following = moving->next();
        moving->unlink();
        appendChild(*clone, *moving);
        moving = following;
    }
    clone->assignDefaultMarginsRec();
    return clone;
}

void liftOutOfParent(BaseItem &item)
{
    BaseItem *container = item.parent();
    if (!container || !container->parent())
        return;
    if (!item.previous()) {
        item.unlink();
        insertBefore(*container, item);
    } else if (!item.next()) {
        item.unlink();
        insertAfter(*container, item);
    } else {
        BaseItem *following = item.next();
        BaseItem *clone = splitOff(*container, *following);
        item.unlink();
        insertBefore(*clone, item);
        container->assignDefaultMarginsRec();
    }
    item.assignDefaultMarginsRec();
}

void moveScenesOut(BaseItem &container, BaseItem &from)
{
    BaseItem *anchor = &container;
    BaseItem *moving = &from;
    while (moving && dynamic_cast<Scene *>(moving)) {
        BaseItem *following = moving->next();
        moving->unlink();
        insertAfter(*anchor, *moving);
        anchor = moving;
        moving = following;
    }
    if (moving) {
        BaseItem *clone = splitOff(container, *moving);
        clone->unlink();
        insertAfter(*anchor, *clone);
    }
}

void moveOutAfterParent(BaseItem &item)
{
    BaseItem *container = item.parent();
    if (!container)
        return;
    BaseItem *anchor = container;
    for (BaseItem *moving = &item; moving;) {
        BaseItem *following = moving->next();
        moving->unlink();
        insertAfter(*anchor, *moving);
        anchor = moving;
        moving = following;
    }
}

BaseItem *newItem(const BaseItem &owner, ItemType type, const std::optional<QString> &text)
{
    ObjectContext *context = owner.context();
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
    appendChild(*scene, *general);
    general->assignDefaultMarginsRec();
    return scene;
}

bool repair(BaseItem &item)
{
    BaseItem *child = item.firstChild();
    while (child) {
        if (repair(*child))
            child = item.firstChild();
        else
            child = child->next();
    }
    return item.applyRepairRule();
}

} // namespace RepairMoves
