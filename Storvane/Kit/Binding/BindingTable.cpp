/*
 * Holds the fixed list of entity and attribute pairs that controls bind, and the search through
 * it. Each row stores the address of an entity's declaration function, so building the table calls
 * none of them. The search goes from the front, comparing keys and asking the object's declaration
 * whether it is a kind of the row's entity.
 */
#include "Kit/Binding/BindingTable.h"

#include "Model/ArcBeat.h"
#include "Model/Charakter.h"
#include "Model/CharakterMedia.h"
#include "Model/GenericValue.h"
#include "Model/Location.h"
#include "Model/LocationMedia.h"
#include "Model/Note.h"
#include "Model/Props.h"
#include "Model/PropsLink.h"
#include "Model/PropsMedia.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Model/SociogramRelation.h"

#include "ObjectStore/ObjectModel.h"

namespace {

template<class Entity>
BindingTableRow row(const char *key)
{
    // Used both as the key and as the observed key, with no read function: a control bound to a
    // note's "title" reads, observes and writes "title".
    const QString name = QString::fromLatin1(key);
    return BindingTableRow{&Entity::staticDeclaration, name, name, nullptr};
}

// The character's description is computed from its name, which is what changes it.
BindingTableRow charakterDescription()
{
    return BindingTableRow{&Charakter::staticDeclaration, QStringLiteral("description"), QStringLiteral("name"),
                           [](const ManagedObject &object) {
                               // The cast is unchecked; it relies on this row being used only for
                               // objects that matched the Charakter entity.
                               return QVariant(static_cast<const Charakter &>(object).description());
                           }};
}

} // namespace

const std::vector<BindingTableRow> &bindingTable()
{
    // Built on the first call and kept until exit, so row pointers found in it stay valid.
    static const std::vector<BindingTableRow> table = {
        row<CharakterMedia>("label"),
        row<LocationMedia>("label"),
        row<PropsMedia>("label"),
        row<Sociogram>("name"),
        row<PropsLink>("url"),
        row<Props>("provided"),
        row<Props>("state"),
        row<Props>("name"),
        row<Props>("details"),
        row<Props>("charakter"),
        row<Location>("details"),
        row<Location>("kind"),
        row<Location>("name"),
        row<Location>("shootingLocation"),
        row<Sociogram>("details"),
        row<Sociogram>("startScene"),
        row<Sociogram>("endScene"),
        row<ArcBeat>("scene"),
        row<Charakter>("actor"),
        row<SociogramRelation>("name"),
        row<SociogramNode>("label"),
        row<SociogramNode>("freezed"),
        row<SociogramNode>("size"),
        row<Note>("content"),
        charakterDescription(),
        row<ArcBeat>("content"),
        row<Note>("color"),
        row<Note>("mood"),
        row<Note>("title"),
        row<Charakter>("name"),
        row<Charakter>("details"),
        row<Scene>("locationArc"),
        row<GenericValue>("value"),
    };
    return table;
}

const BindingTableRow *findBindingRow(const std::vector<BindingTableRow> &table, const ManagedObject &object,
                                      const QString &key)
{
    const EntityDeclaration &declaration = object.entity().declaration();
    for (const BindingTableRow &candidate : table) {
        // The first match wins: a row for a sub-entity must stand before one for its parent with
        // the same key.
        if (candidate.key == key && declaration.isKindOf(candidate.entity()))
            return &candidate;
    }
    return nullptr;
}
