/*
 * Orders and searches the values of a character's table and converts table categories to and from
 * their stored text. Searching goes through the same ordered list that callers get.
 */
#include "Model/GenericTable.h"

#include "Model/DocumentModel.h"
#include "Model/GenericValue.h"
#include "Model/PlanningSort.h"
#include "Services/StringUtilities.h"

#include <QDateTime>


std::vector<GenericValue *> GenericTable::valuesAsArray() const
{
    return PlanningSort::sortedByKey(values().toVector(), PlanningSort::createdAtKey<GenericValue>);
}

// Each value is tested alone: values "red" and "hat" do not together match "red hat".
bool GenericTable::matches(const QString &searchString) const
{
    for (const GenericValue *value : valuesAsArray())
        if (!value->value().isNull() && StringUtilities::contains(value->value(), searchString))
            return true;
    return false;
}

QString rawValue(GenericCategory category)
{
    // These texts must stay in step with the ones read back below, or stored categories would no
    // longer be recognised.
    return category == GenericCategory::facts ? QStringLiteral("facts") : QStringLiteral("attributes");
}

std::optional<GenericCategory> genericCategoryFromRawValue(const QString &rawValue)
{
    // The comparison is case-sensitive, so "Facts" gives none.
    if (rawValue == QLatin1String("attributes"))
        return GenericCategory::attributes;
    if (rawValue == QLatin1String("facts"))
        return GenericCategory::facts;
    return std::nullopt;
}

static void describeGenericTable(EntityBuilder &entity)
{
    entity.attribute("category", AttributeType::String);
    entity.attribute("name", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.toMany("values", "GenericValue", "table");
    // Two separate links, since a character refers to a table either as its attributes or as its
    // facts.
    entity.toMany("charakterAttributes", "Charakter", "attributes");
    entity.toMany("charakterFacts", "Charakter", "facts");
}
STORVANE_DEFINE_ENTITY(GenericTable, "GenericTable", describeGenericTable)
STORVANE_REGISTER_ENTITY(documentModelName, GenericTable)
