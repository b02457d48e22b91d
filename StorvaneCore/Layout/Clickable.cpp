/*
 * Answers clicks by walking one list in adding order, so where two points lie within reach the
 * earlier one wins, even if the later is nearer.
 */
#include "Layout/Clickable.h"

#include "Foundation/FatalError.h"
#include "Layout/Proxy.h"
#include "Model/BaseItem.h"

#include <QLineF>

#include <algorithm>

QString Clickable::description() const
{
    if (!proxy)
        fatalError(QStringLiteral("A clickable without proxy"));
    const BaseItem *item = proxy->item();
    const std::optional<QString> mini = item ? item->miniDescription() : std::nullopt;
    return QStringLiteral("Clickable: %1 position: %2")
        .arg(mini.value_or(QString()), position ? position->description() : QStringLiteral("nil"));
}

void ClickableContainer::removeFor(const Proxy &proxy)
{
    // Matches by the proxy's address; each erased entry gives up its shared hold on the proxy.
    std::erase_if(clickables, [&proxy](const std::shared_ptr<Clickable> &clickable) {
        return clickable->proxy.get() == &proxy;
    });
}

Clickable *ClickableContainer::clickableNear(const QPointF &point) const
{
    for (const std::shared_ptr<Clickable> &clickable : clickables) {
        // The bound is strict: a point 15 across and 20 down is exactly 25 away and misses.
        if (clickable->position && QLineF(clickable->position->canonical, point).length() < reach)
            return clickable.get();
    }
    return nullptr;
}
