#pragma once

#include "Model/Revisionable.h"
#include "Model/Ruler.h"

#include <QString>

class BaseItem;
class LayoutProxy;
class Page;

// Where an item on a locked page was laid out, so that it keeps its place: the page, the height at which
// it started, and how much height its first part took. At most one per item.
class LockInfo : public Revisionable
{
    STORVANE_ENTITY(LockInfo, Revisionable)
public:
    STORVANE_TO_ONE(BaseItem, item, setItem)
    STORVANE_TO_ONE(Page, layoutAtPage, setLayoutAtPage)
    STORVANE_ATTRIBUTE(float, layoutAtY, setLayoutAtY)
    STORVANE_ATTRIBUTE(float, usedHeightForFirstPart, setUsedHeightForFirstPart)

    // The height the locked first part takes at a layout position (its space before included unless the
    // position is the top of its page), or 0 when it no longer fits above the page's content bottom. The
    // position must name a page and the record must have an item.
    virtual double heightOnPage(const Ruler &ruler) const;

    // Creates or refreshes the lock record of the proxy's item from the proxy's layout. The item must be
    // in a context and a revision.
    static LockInfo *lock(const LayoutProxy &proxy);

    // "LockingInfo: ", the item, its first part's height, the position and the page.
    QString description() const;
};
