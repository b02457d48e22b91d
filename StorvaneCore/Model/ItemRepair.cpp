// Linking items into the sibling chain, destroying them, and repair(): the driver that brings a subtree
// back into the shapes a script allows after a structural edit, and the moves the kinds' own rules
// (applyRepairRule) are made of. Linking checks no kinds; the rules do.

#include "Model/BaseItem.h"

#include "Foundation/FatalError.h"
#include "Foundation/Uuid.h"
#include "Model/Dialogue.h"
#include "Model/General.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Model/Title.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/ObjectModel.h"

namespace {

template<class Kind>
bool is(const BaseItem *item)
{
    return dynamic_cast<const Kind *>(item) != nullptr;
}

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

// --- Linking

void BaseItem::append(BaseItem &item)
{
    if (BaseItem *last = lastChild()) {
        last->setNext(&item);
        item.setParent(this);
    } else {
        item.setFirstChildParent(this);
    }
    addToChildren(&item);
}

void BaseItem::appendSibling(BaseItem &item)
{
    if (&item == this)
        fatalError(QStringLiteral("An item is appended after itself"));
    if (BaseItem *after = next())
        after->setPrevious(&item);
    item.setPrevious(this);
    item.setParent(parent());
}

void BaseItem::prependSibling(BaseItem &item)
{
    if (&item == this)
        fatalError(QStringLiteral("An item is prepended to itself"));
    BaseItem *container = parent();
    if (container && container->firstChild() == this)
        item.setFirstChildParent(container);
    item.setPrevious(previous());
    item.setNext(this);
    item.setParent(container);
}

// --- Destruction

void BaseItem::destroy()
{
    if (!context())
        fatalError(QStringLiteral("An item without object context is destroyed"));
    beforeDestroy();
    destroyText();
    unlink();
    deleteFromContext();
}

bool BaseItem::mergesWithNext() const
{
    const BaseItem *following = next();
    if (!following)
        return false;
    if (is<General>(this))
        return is<General>(following) || is<Title>(following);
    if (is<Dialogue>(this))
        return is<Dialogue>(following);
    if (is<Title>(this))
        return is<Title>(following);
    return false;
}

// --- Repair

bool BaseItem::repair()
{
    BaseItem *child = firstChild();
    while (child) {
        const bool changed = child->repair();
        // A child that changed the tree, or that its rule took away from here, may have moved its
        // neighbours too: the pass starts again.
        if (changed || child->removedFromContext() || child->parent() != this) {
            child = firstChild();
            continue;
        }
        child = child->next();
    }
    return applyRepairRule();
}

void BaseItem::dissolve()
{
    while (BaseItem *child = firstChild()) {
        child->unlink();
        prependSibling(*child);
        child->assignDefaultMarginsRec();
    }
    destroy();
}

void BaseItem::liftOutOfParent()
{
    BaseItem *container = parent();
    if (!container)
        return;
    if (!previous()) {
        unlink();
        container->prependSibling(*this);
    } else if (!next()) {
        unlink();
        container->appendSibling(*this);
    } else {
        BaseItem *clone = container->shallowClone();
        for (BaseItem *sibling = next(); sibling;) {
            BaseItem *following = sibling->next();
            sibling->unlink();
            clone->append(*sibling);
            sibling = following;
        }
        unlink();
        container->appendSibling(*this);
        appendSibling(*clone);
        // The clone's subtree holds the siblings that moved.
        clone->assignDefaultMarginsRec();
        container->assignDefaultMarginsRec();
    }
    assignDefaultMarginsRec();
}

void BaseItem::splitOff(BaseItem &from)
{
    if (from.parent() != this)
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

void BaseItem::moveScenesOut(BaseItem &from)
{
    if (from.parent() != this)
        fatalError(QStringLiteral("Scenes are moved out from an item that is not a child"));
    if (BaseItem *rest = moveRunAfter(*this, &from, [](const BaseItem &item) { return !is<Scene>(&item); }))
        splitOff(*rest);
}

void BaseItem::moveOutAfterParent()
{
    BaseItem *container = parent();
    if (!container)
        fatalError(QStringLiteral("An item without parent is moved out after it"));
    moveRunAfter(*container, this, [](const BaseItem &) { return false; });
}

BaseItem *BaseItem::shallowClone() const
{
    if (!context())
        fatalError(QStringLiteral("An item without object context is cloned"));
    auto *clone = dynamic_cast<BaseItem *>(context()->insertObject(entity()));
    if (!clone)
        fatalError(QStringLiteral("The clone of an item is no item"));
    for (const AttributeDescription *attribute : entity().attributes())
        clone->setValue(value(attribute->name()), attribute->name());
    clone->setRevision(revision());
    clone->setUniqueId(newUuidString());
    clone->setSharedId(newUuidString());
    return clone;
}
