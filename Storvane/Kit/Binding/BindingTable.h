#pragma once

#include <QString>
#include <QVariant>

#include <vector>

class EntityDeclaration;
class ManagedObject;

// Which attribute a control bound to (entity, key) reads, observes and writes.
struct BindingTableRow
{
    // The row matches objects of this entity and of its sub-entities.
    const EntityDeclaration &(*entity)();
    QString key;
    // The attribute whose changes refresh the control; the key itself but for computed values.
    QString observedKey;
    // A computed value read by this function instead of by key; such a value has no setter and is
    // never written. Null: the value is read and written by key.
    QVariant (*read)(const ManagedObject &object) = nullptr;

    bool isComputed() const { return read != nullptr; }
};

// The fixed table of the pairs the screens bind, the same for every bound control.
const std::vector<BindingTableRow> &bindingTable();

// The first row of `table` whose entity the object is a kind of and whose key equals `key` exactly
// (letter case included); null when none matches. The object must have a context.
const BindingTableRow *findBindingRow(const std::vector<BindingTableRow> &table, const ManagedObject &object,
                                      const QString &key);
