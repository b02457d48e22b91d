// The copy of a revision into a new one, and the destruction of a revision.

#include "Model/Revision.h"

#include "Foundation/FatalError.h"
#include "Foundation/Uuid.h"
#include "Model/DocumentServices.h"
#include "Model/Geometry.h"
#include "Model/Revisionable.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/ObjectModel.h"
#include "Services/Localization.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace {

const QString revisionKey = QStringLiteral("revision");
const QString uniqueIdKey = QStringLiteral("uniqueId");

// The colour of a revision indexes both the localized colour names and the colour table: the index stays
// inside the shorter of the two, whatever the translation holds.
qint64 colorIndexFor(qint64 version, qsizetype colorNames)
{
    const qint64 count = std::max<qint64>(1, std::min<qint64>(colorNames, Revision::colorCount));
    const qint64 index = (version - 1) % count;
    return index < 0 ? index + count : index;
}

// A copy of the object of the copied revision, with every attribute; a new uniqueId.
ManagedObject *copyAttributes(ObjectContext &context, const ManagedObject &source)
{
    const EntityDescription &entity = source.entity();
    ManagedObject *copy = context.insertObject(entity);
    for (const AttributeDescription *attribute : entity.attributes()) {
        const QString &name = attribute->name();
        if (name == uniqueIdKey) {
            copy->setValue(newUuidString(), name);
            continue;
        }
        // Attributed strings are immutable values: the copy shares the source's.
        const QVariant value = source.value(name);
        if (!value.isValid() && !copy->value(name).isValid())
            continue;
        copy->setValue(value, name);
    }
    return copy;
}

// The relationships that are to-many on both sides (characters tagged on items, characters present in
// a scene without speaking) have no to-one side to carry them: they are copied member by member, from
// the side of each pair that the store keeps.
void copyManyToManyRelationships(ManagedObject &copy, const ManagedObject &source, const RevisionCopyMap &map)
{
    for (const RelationshipDescription *relationship : source.entity().relationships()) {
        if (!relationship->isToMany() || !relationship->inverse().isToMany() || !relationship->isStoredSide())
            continue;
        for (ManagedObject *member : source.relatedObjects(relationship->name())) {
            const auto target = map.find(member);
            if (target != map.end())
                copy.addRelatedObject(target->second, relationship->name());
        }
    }
}

} // namespace

ModelResult<Revision *> Revision::copyToNewRevision(const QSizeF &paperSize)
{
    if (!context())
        fatalError(QStringLiteral("A revision without context cannot be copied"));
    if (next())
        fatalError(QStringLiteral("Only the last revision of a document is copied"));
    ObjectContext &objectContext = *context();
    // Everything that can fail is checked before the first object is made; from there on the copy
    // cannot fail, so it never leaves a half-made revision behind.
    if (version() == std::numeric_limits<qint64>::max())
        return ModelError{QStringLiteral("The revision cannot be copied: its version number is too large.")};
    ModelResult<Revision *> made = requiredDocumentServices(objectContext).newRevision(objectContext, paperSize);
    if (!made)
        return made;
    Revision *newRevision = made.value();
    newRevision->setVersion(version() + 1);

    FetchRequest request(QStringLiteral("Revisionable"));
    request.setPredicate(Predicate(QStringLiteral("(revision ==  %@)"), {this}));
    const std::vector<ManagedObject *> sources = objectContext.fetch(request);

    RevisionCopyMap map;
    map.reserve(sources.size());
    for (ManagedObject *source : sources) {
        ManagedObject *copy = copyAttributes(objectContext, *source);
        static_cast<Revisionable *>(copy)->setRevision(newRevision);
        map.emplace(source, copy);
    }
    for (const auto &[source, copy] : map) {
        relinkToOneRelationships(*copy, *source, map);
        copyManyToManyRelationships(*copy, *source, map);
    }

    const QStringList colorNames = loc(LocalizedString::REVISION_COLORS).split(QLatin1Char(','));
    setNext(newRevision);
    newRevision->setShow(true);
    newRevision->setRevisionMode(true);
    const qint64 color = colorIndexFor(newRevision->version(), colorNames.size());
    QString label = loc(LocalizedString::REVISION_GENERIC_NAME);
    label.replace(QLatin1Char('%'), colorNames.at(color));
    newRevision->setLabel(label);
    newRevision->setColor(color);
    newRevision->setMark(QStringLiteral("*"));
    return newRevision;
}

void Revision::relinkToOneRelationships(ManagedObject &copy, const ManagedObject &source, const RevisionCopyMap &map)
{
    for (const RelationshipDescription *relationship : copy.entity().toOneRelationships()) {
        const QString &name = relationship->name();
        if (name == revisionKey)
            continue;
        ManagedObject *target = source.relatedObject(name);
        const auto found = target ? map.find(target) : map.end();
        ManagedObject *copiedTarget = found != map.end() ? found->second : nullptr;
        if (copy.relatedObject(name) != copiedTarget)
            copy.setRelatedObject(copiedTarget, name);
    }
}

bool Revision::destroy()
{
    Revision *before = previous();
    Revision *after = next();
    if (!before && !after)
        return false;
    for (Revisionable *object : revisionables().toVector())
        object->deleteFromContext();
    if (before)
        before->setNext(after);
    else
        after->setPrevious(nullptr);
    if (Geometry *pageGeometry = geometry())
        pageGeometry->deleteFromContext();
    deleteFromContext();
    return true;
}
