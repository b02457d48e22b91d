/*
 * Builds the small closures through which an Aggregator reads and writes one attribute by key.
 * Each closure keeps its own copy of the key, so it can outlive the string it was made from.
 */
#include "Kit/Inspector/AttributeFields.h"

#include "ObjectStore/ManagedObject.h"

namespace AttributeFields {

ManagedObject *objectOf(const SelectedObject &object)
{
    const auto *managed = std::get_if<ManagedObject *>(&object);
    return managed ? *managed : nullptr;
}

// The holder is the selected object, so isInterested looks for that very object among the updated
// ones.
InterestingField self(const QString &attribute)
{
    return InterestingField{[](const SelectedObject &object) -> const ManagedObject * { return objectOf(object); },
                            attribute};
}

ObjGetter text(const QString &attribute)
{
    return [attribute](const SelectedObject &object) -> std::optional<QString> {
        const ManagedObject *managed = objectOf(object);
        if (!managed)
            return std::nullopt;
        // Other types are converted, so a stored number 3 reads as "3".
        return managed->value(attribute).toString();
    };
}

ObjSetter textWriter(const QString &attribute)
{
    return [attribute](const SelectedObject &object, const std::optional<QString> &value) {
        if (ManagedObject *managed = objectOf(object))
            managed->setValue(QVariant(value.value_or(QString())), attribute);
    };
}

ObjGetter flag(const QString &attribute)
{
    return [attribute](const SelectedObject &object) -> std::optional<QString> {
        const ManagedObject *managed = objectOf(object);
        if (!managed)
            return std::nullopt;
        // Differs from the none above: a managed object with the flag unset gives "0".
        return managed->value(attribute).toBool() ? QStringLiteral("1") : QStringLiteral("0");
    };
}

ObjSetter flagWriter(const QString &attribute)
{
    return [attribute](const SelectedObject &object, const std::optional<QString> &value) {
        // Comparing with the optional covers none as well: none, "0" and "true" all store false.
        if (ManagedObject *managed = objectOf(object))
            managed->setValue(QVariant(value == QStringLiteral("1")), attribute);
    };
}

} // namespace AttributeFields
