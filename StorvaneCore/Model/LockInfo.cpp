/*
 * Records how an item was laid out, so that a later layout can ask how much height its first part
 * takes. lock fills the item's record from a layout proxy; heightOnPage then measures the stored
 * first-part height against a position given by the caller, without reading the stored page or y.
 * A missing page, item, context or revision is a fatal error.
 */
#include "Model/LockInfo.h"

#include "Foundation/FatalError.h"
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/DocumentModel.h"
#include "Model/LayoutProxy.h"
#include "Model/Page.h"
#include "Model/Revision.h"

static void describeLockInfo(EntityBuilder &entity)
{
    entity.toOne("item", "BaseItem", "lockInfo");
    entity.toOne("layoutAtPage", "Page", "lockInfosLayoutAt");
    entity.attribute("layoutAtY", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("usedHeightForFirstPart", AttributeType::Float).required().defaultValue(0.0f);
}
STORVANE_DEFINE_ENTITY(LockInfo, "LockInfo", describeLockInfo)
STORVANE_REGISTER_ENTITY(documentModelName, LockInfo)

double LockInfo::heightOnPage(const Ruler &ruler) const
{
    if (!ruler.page)
        fatalError(QStringLiteral("A locked item is placed at a position without page"));
    const BaseItem *lockedItem = item();
    if (!lockedItem)
        fatalError(QStringLiteral("A lock record without item"));
    const double bottom = ruler.page->contentBottom();
    const double space = ruler.atTop() ? 0 : lockedItem->spaceBefore();
    const double firstPart = usedHeightForFirstPart();
    // An exact fit still counts: with the content bottom at 700 and y at 650, a space of 12 and a
    // first part of 38 give 50, while a first part of 39 gives 0.
    if (firstPart + space > bottom - ruler.y)
        return 0;
    return space + firstPart;
}

LockInfo *LockInfo::lock(const LayoutProxy &proxy)
{
    BaseItem *lockedItem = proxy.item();
    if (!lockedItem || !lockedItem->context() || !lockedItem->revision())
        fatalError(QStringLiteral("Only an item in a context and a revision can be locked"));
    // Locking again overwrites the record the item already has, which keeps it to one per item.
    LockInfo *record = lockedItem->lockInfo();
    if (!record)
        record = newLockInfo(*lockedItem->context(), lockedItem->revision(), lockedItem);
    record->setUsedHeightForFirstPart(float(lockedItem->heightOfFirstPart(proxy)));
    const Ruler at = proxy.layoutAt();
    record->setLayoutAtPage(at.page);
    record->setLayoutAtY(float(at.y));
    return record;
}

QString LockInfo::description() const
{
    const BaseItem *lockedItem = item();
    if (!lockedItem)
        return QStringLiteral("LockingInfo: ???");
    const Page *page = layoutAtPage();
    return QStringLiteral("LockingInfo: %1 H: %2 Y: %3 P: %4")
        .arg(lockedItem->description())
        .arg(double(usedHeightForFirstPart()))
        .arg(double(layoutAtY()))
        .arg(page ? page->description() : QStringLiteral("-"));
}
