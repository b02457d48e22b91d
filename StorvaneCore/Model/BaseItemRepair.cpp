// Linking items into the sibling chain, destroying them, and repair(): the driver that brings a subtree
// back into the shapes a script allows after a structural edit, and the moves the kinds' own rules
// (applyRepairRule) are made of. Linking checks no kinds; the rules do.

#include "Model/BaseItemRepair.h"

#include "Foundation/FatalError.h"
#include "Model/BaseItem.h"
#include "Foundation/Uuid.h"
#include "Model/Dialogue.h"
#include "Model/General.h"
#include "Model/ItemKinds.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Model/Title.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/ObjectModel.h"
#include "ObjectStore/ObjectPrefetch.h"

namespace {

// Unlinks `item` and the siblings after it, up to the first that `stop` accepts, and puts them in order
// directly after `anchor`. Answers the first sibling left in place (nullptr when the run reached the end).
template<typename Stop>
BaseItem *moveRunAfter(BaseItem &anchor, BaseItem *item, Stop stop)
{
    BaseItem *last = &anchor;
    while (item && !stop(*item)) {
        BaseItem *following = item->next();
        item->unlink();
        last->appendSibling(*item);
        last = item;
        item = following;
    }
    return item;
}

} // namespace

BaseItem &BaseItemRepair::self()
{
    return static_cast<BaseItem &>(*this);
}

const BaseItem &BaseItemRepair::self() const
{
    return static_cast<const BaseItem &>(*this);
}

// --- Linking

void BaseItemRepair::append(BaseItem &item)
{
    append(item, self().lastChild());
}

void BaseItemRepair::append(BaseItem &item, BaseItem *lastChild)
{
    BaseItem &container = self();
    if (BaseItem *last = lastChild) {
        last->setNext(&item);
        item.setParent(&container);
    } else {
        item.setFirstChildParent(&container);
    }
    container.addToChildren(&item);
}

void BaseItemRepair::appendSibling(BaseItem &item)
{
    BaseItem &anchor = self();
    if (&item == &anchor)
        fatalError(QStringLiteral("An item is appended after itself"));
    if (BaseItem *after = anchor.next())
        after->setPrevious(&item);
    item.setPrevious(&anchor);
    item.setParent(anchor.parent());
}

void BaseItemRepair::prependSibling(BaseItem &item)
{
    BaseItem &anchor = self();
    if (&item == &anchor)
        fatalError(QStringLiteral("An item is prepended to itself"));
    BaseItem *container = anchor.parent();
    if (container && container->firstChild() == &anchor)
        item.setFirstChildParent(container);
    item.setPrevious(anchor.previous());
    item.setNext(&anchor);
    item.setParent(container);
}

// --- Destruction

void BaseItemRepair::destroy()
{
    BaseItem &item = self();
    if (!item.context())
        fatalError(QStringLiteral("An item without object context is destroyed"));
    item.beforeDestroy();
    item.destroyText();
    item.unlink();
    item.deleteFromContext();
}

bool BaseItemRepair::mergesWithNext() const
{
    const BaseItem *item = &self();
    const BaseItem *following = item->next();
    if (!following)
        return false;
    if (ItemKinds::is<General>(item))
        return ItemKinds::is<General>(following) || ItemKinds::is<Title>(following);
    if (ItemKinds::is<Dialogue>(item))
        return ItemKinds::is<Dialogue>(following);
    if (ItemKinds::is<Title>(item))
        return ItemKinds::is<Title>(following);
    return false;
}

// --- Repair

bool BaseItemRepair::repair()
{
    BaseItem &container = self();
    BaseItem *child = container.firstChild();
    while (child) {
        // The next sibling is loaded while this one and its subtree are repaired.
        prefetchObjectHead(child->next());
        const bool changed = child->repair();
        // A child that changed the tree, or that its rule took away from here, may have moved its
        // neighbours too: the pass starts again.
        if (changed || child->removedFromContext() || child->parent() != &container) {
            child = container.firstChild();
            continue;
        }
        child = child->next();
    }
    return container.applyRepairRule();
}

void BaseItemRepair::dissolve()
{
    BaseItem &container = self();
    while (BaseItem *child = container.firstChild()) {
        child->unlink();
        prependSibling(*child);
        child->assignDefaultMarginsRec();
    }
    destroy();
}

void BaseItemRepair::liftOutOfParent()
{
    BaseItem &item = self();
    BaseItem *container = item.parent();
    if (!container)
        return;
    if (!item.previous()) {
        item.unlink();
        container->prependSibling(item);
    } else if (!item.next()) {
        item.unlink();
        container->appendSibling(item);
    } else {
        BaseItem *clone = container->shallowClone();
        for (BaseItem *sibling = item.next(); sibling;) {
            BaseItem *following = sibling->next();
            sibling->unlink();
            clone->append(*sibling);
            sibling = following;
        }
        item.unlink();
        container->appendSibling(item);
        appendSibling(*clone);
        // The clone's subtree holds the siblings that moved.
        clone->assignDefaultMarginsRec();
        container->assignDefaultMarginsRec();
    }
    item.assignDefaultMarginsRec();
}

void BaseItemRepair::splitOff(BaseItem &from)
{
    if (from.parent() != &self())
        fatalError(QStringLiteral("A container is split at an item that is not its child"));
    BaseItem *clone = shallowClone();
    for (BaseItem *item = &from; item;) {
        BaseItem *following = item->next();
        item->unlink();
        clone->append(*item);
        item = following;
    }
    appendSibling(*clone);
    clone->assignDefaultMarginsRec();
}

void BaseItemRepair::moveScenesOut(BaseItem &from)
{
    if (from.parent() != &self())
        fatalError(QStringLiteral("Scenes are moved out from an item that is not a child"));
    if (BaseItem *rest = moveRunAfter(self(), &from, [](const BaseItem &item) { return !ItemKinds::is<Scene>(&item); }))
        splitOff(*rest);
}

void BaseItemRepair::moveOutAfterParent()
{
    BaseItem *container = self().parent();
    if (!container)
        fatalError(QStringLiteral("An item without parent is moved out after it"));
    moveRunAfter(*container, &self(), [](const BaseItem &) { return false; });
}

BaseItem *BaseItemRepair::shallowClone() const
{
    const BaseItem &item = self();
    if (!item.context())
        fatalError(QStringLiteral("An item without object context is cloned"));
    auto *clone = dynamic_cast<BaseItem *>(item.context()->insertObject(item.entity()));
    if (!clone)
        fatalError(QStringLiteral("The clone of an item is no item"));
    for (const AttributeDescription *attribute : item.entity().attributes())
        clone->setValue(item.value(attribute->name()), attribute->name());
    clone->setRevision(item.revision());
    clone->setUniqueId(newUuidString());
    clone->setSharedId(newUuidString());
    return clone;
}
