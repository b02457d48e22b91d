/*
 * Turns an object graph into sorted text, so that equal states give equal lists in whatever order
 * a fetch returns the objects. objectSnapshot() walks the concrete entities and their objects, and
 * describeValue() writes each value so that different types stay distinguishable. Related objects
 * appear as ids and are not followed, so cycles in the graph end there.
 */
#include "support/ObjectSnapshot.h"

#include "ObjectStore/ManagedObject.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/ObjectModel.h"
#include "Text/AttributedString.h"

#include <QDateTime>
#include <QPointF>
#include <QVariant>

#include <algorithm>

namespace {

QString describeValue(const QVariant &value)
{
    // An unset value reads nil, while an empty string reads as a pair of quotes, so the two never
    // compare equal.
    if (!value.isValid())
        return QStringLiteral("nil");
    if (value.metaType() == QMetaType::fromType<ManagedObject *>())
        return QStringLiteral("#%1").arg(value.value<ManagedObject *>()->objectId());
    if (value.metaType() == QMetaType::fromType<QList<ManagedObject *>>()) {
        QList<qint64> ids;
        for (ManagedObject *object : value.value<QList<ManagedObject *>>())
            ids << object->objectId();
        // Sorted as numbers, so the order inside a to-many relationship does not count: objects 12
        // and 3 give [#3,#12].
        std::sort(ids.begin(), ids.end());
        QStringList parts;
        for (qint64 id : ids)
            parts << QStringLiteral("#%1").arg(id);
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    if (value.metaType() == QMetaType::fromType<AttributedString>())
        return value.value<AttributedString>().debugDescription();
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        // In UTC, the same instant held in two time zones gives the same text.
        return value.toDateTime().toUTC().toString(Qt::ISODateWithMs);
    case QMetaType::QByteArray:
        return QStringLiteral("0x") + QString::fromLatin1(value.toByteArray().toHex());
    case QMetaType::QPointF:
        return QStringLiteral("(%1,%2)").arg(value.toPointF().x()).arg(value.toPointF().y());
    case QMetaType::QString:
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    case QMetaType::Float:
        // Nine significant digits tell any two different floats apart, and the suffix marks the
        // type: 0.1 reads 0.100000001f.
        return QString::number(double(value.toFloat()), 'g', 9) + QLatin1Char('f');
    case QMetaType::Double:
        // A double needs 17 digits for the same: 0.1 reads 0.10000000000000001.
        return QString::number(value.toDouble(), 'g', 17);
    default:
        return value.toString();
    }
}

} // namespace

QStringList objectSnapshot(const ObjectContext &context)
{
    QStringList lines;
    std::vector<const EntityDescription *> entities = context.model().entities();
    // The vector holds pointers, so it is ordered by name; addresses would differ from run to run.
    std::sort(entities.begin(), entities.end(),
              [](const EntityDescription *a, const EntityDescription *b) { return a->name() < b->name(); });
    for (const EntityDescription *entity : entities) {
        if (entity->isAbstract())
            continue;
        std::vector<ManagedObject *> objects = context.fetch(FetchRequest(entity->name()));
        // Keeps objects whose own entity is exactly this one, so that an object also fetched
        // through a parent entity is not listed twice.
        objects.erase(std::remove_if(objects.begin(), objects.end(),
                                     [entity](ManagedObject *o) { return &o->entity() != entity; }),
                      objects.end());
        std::sort(objects.begin(), objects.end(),
                  [](ManagedObject *a, ManagedObject *b) { return a->objectId() < b->objectId(); });
        for (ManagedObject *object : objects) {
            QString line = QStringLiteral("%1#%2").arg(entity->name()).arg(object->objectId());
            for (const AttributeDescription *attribute : entity->attributes())
                line += QStringLiteral(" %1=%2").arg(attribute->name(), describeValue(object->value(attribute->name())));
            for (const RelationshipDescription *relationship : entity->relationships())
                line += QStringLiteral(" %1=%2").arg(relationship->name(), describeValue(object->value(relationship->name())));
            lines << line;
        }
    }
    return lines;
}
