/*
 * Finds, names and sorts the keys of key/value tables. Lookups are fetches limited to one
 * revision, whose context must exist; sorting uses the text shown to the user, while lookup by
 * name uses the stored name.
 */
#include "Model/GenericKey.h"

#include "Model/DocumentModel.h"
#include "Model/GenericValue.h"
#include "Model/PlanningSort.h"
#include "Model/Revision.h"
#include "Foundation/FatalError.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Localization.h"

#include <algorithm>

namespace {

// Ends the program for a missing revision or context, so callers can fetch without checking.
ObjectContext &contextOfRevision(const Revision *revision)
{
    if (!revision || !revision->context())
        fatalError(QStringLiteral("The keys of a revision outside any context"));
    return *revision->context();
}

} // namespace

std::vector<GenericKey *> GenericKey::keysFor(const Revision &revision, const QString &category)
{
    TypedFetchRequest<GenericKey> request = fetchRequest();
    request.setPredicate(Predicate(QStringLiteral("revision == %@ and category == %@"), {&revision, category}));
    const std::vector<GenericKey *> keys = contextOfRevision(&revision).fetch(request);
    // Built-in keys sort by their translation, so the order can differ between languages. Scalar
    // comparison puts "Z" (U+005A) before "Ä" (U+00C4).
    return PlanningSort::sortedByKey(
        keys, [](const GenericKey *key) { return PlanningSort::scalarKey(key->localizedKey().toUpper()); });
}

// Compares the stored name, not the translated one, and does not look at whether the key is
// user-defined.
GenericKey *GenericKey::forString(const Revision &revision, const QString &name, const QString &category)
{
    TypedFetchRequest<GenericKey> request = fetchRequest();
    request.setPredicate(Predicate(QStringLiteral("revision == %@ and name == %@ and category == %@"),
                                   {&revision, name, category}));
    request.setFetchLimit(1);
    const std::vector<GenericKey *> keys = contextOfRevision(&revision).fetch(request);
    return keys.empty() ? nullptr : keys.front();
}

QString GenericKey::localizedKey() const
{
    // Only a null name gets the substitute; an empty but non-null name is shown as it is.
    if (userDefined())
        return name().isNull() ? QStringLiteral("E8749") : name();
    // A null name is passed on as no key at all rather than as an empty one.
    if (name().isNull())
        return locDirectly(std::nullopt);
    return locDirectly(name());
}

bool GenericKey::used() const
{
    TypedFetchRequest<GenericValue> request = GenericValue::fetchRequest();
    request.setPredicate(Predicate(QStringLiteral("revision == %@ and key == %@ "), {revision(), this}));
    // One hit is enough to answer, so the fetch stops there.
    request.setFetchLimit(1);
    return !contextOfRevision(revision()).fetch(request).empty();
}

static void describeGenericKey(EntityBuilder &entity)
{
    entity.attribute("category", AttributeType::String);
    entity.attribute("name", AttributeType::String);
    // A key counts as built-in, and its name is translated, until this is set.
    entity.attribute("userDefined", AttributeType::Boolean).required().defaultValue(false);
    entity.toMany("value", "GenericValue", "key");
}
STORVANE_DEFINE_ENTITY(GenericKey, "GenericKey", describeGenericKey)
STORVANE_REGISTER_ENTITY(documentModelName, GenericKey)
