/*
 * Holds the options of a report and carries them to and from JSON. The name table ties each enum
 * case to its member name: rawValue() reads it by index, and the reverse lookup is a hash built
 * from rawValue(), so both directions agree. Values pass through jsonValue() on writing and
 * optionValue() on reading, and the readings check the stored type before they convert.
 */
#include "Reports/FilterObject.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <array>
#include <cmath>
#include <iterator>

namespace {

// In declaration order: entry i is the name of the case with the value i.
constexpr const char *names[] = {
    "newPageAfterEachElement",
    "showCharacterPictures",
    "footnote",
    "bigName",
    "showWebLinks",
    "showScenes",
    "details",
    "onlyChapters",
    "locationArcs",
    "maxDetails",
    "alsoSections",
    "showSummary",
    "sociograms",
    "showAttributes",
    "showMedia",
    "showCards",
    "facts",
    "chDescription",
    "showGray",
    "arcBeats",
    "fontSize",
    "paperSize",
    "onlyLastRevision",
    "showOnlyDifferences",
};
constexpr int filterNameCount = int(std::size(names));
// Holds the table to the enum's length, 24 names for the values 0 to 23, provided
// showOnlyDifferences stays the last case. It compares counts only, so a new case needs its name
// at the same position in the table.
static_assert(filterNameCount == int(FilterNames::showOnlyDifferences) + 1);

// Filled once, at the first call, and kept for the program's life, so the span allFilterNames()
// hands out stays valid.
const std::array<FilterNames, filterNameCount> &cases()
{
    static const auto all = [] {
        std::array<FilterNames, filterNameCount> result{};
        for (int i = 0; i < filterNameCount; ++i)
            result[i] = FilterNames(i);
        return result;
    }();
    return all;
}

// Bool is not among these types, so a stored true never passes for a number.
bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

std::optional<QJsonValue> jsonValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return QJsonValue(value.toBool());
    if (isInteger(value))
        return QJsonValue(value.toLongLong());
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        // JSON has no form for NaN or infinity, so such a number is refused instead of being
        // written as something else.
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return std::nullopt;
        return QJsonValue(number);
    }
    if (value.typeId() == QMetaType::QString)
        return QJsonValue(value.toString());
    return std::nullopt;
}

std::optional<QVariant> optionValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return QVariant(value.toBool());
    case QJsonValue::Double: {
        // JSON knows one number type, so whole numbers come back as integers here, or fontSize()
        // would reject them: 2 and 2.0 both give the integer 2, while 1.5 stays a double.
        const double number = value.toDouble();
        constexpr double integerLimit = 9007199254740992.0; // 2^53: beyond it doubles are not exact
        if (std::trunc(number) == number && std::abs(number) <= integerLimit)
            return QVariant(qint64(number));
        return QVariant(number);
    }
    case QJsonValue::String:
        return QVariant(value.toString());
    default:
        return std::nullopt;
    }
}

} // namespace

QString rawValue(FilterNames name)
{
    const int index = int(name);
    Q_ASSERT(index >= 0 && index < filterNameCount);
    return QString::fromLatin1(names[index]);
}

std::optional<FilterNames> filterNamesFromRawValue(QStringView rawValue)
{
    // The parameter hides the function of the same name, hence the :: in the call below.
    static const QHash<QString, FilterNames> byName = [] {
        QHash<QString, FilterNames> result;
        for (FilterNames name : cases())
            result.insert(::rawValue(name), name);
        return result;
    }();
    const auto found = byName.constFind(rawValue.toString());
    if (found == byName.constEnd())
        return std::nullopt;
    return *found;
}

std::span<const FilterNames> allFilterNames()
{
    return cases();
}

// One value without a JSON form voids the whole result; it is not skipped. No options at all still
// give an empty object.
std::optional<QByteArray> FilterObject::serialize() const
{
    QJsonObject object;
    for (auto it = m_names.constBegin(); it != m_names.constEnd(); ++it) {
        const auto value = jsonValue(it.value());
        if (!value)
            return std::nullopt;
        object.insert(rawValue(it.key()), *value);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

FilterObject FilterObject::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return FilterObject();
    Names result;
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const auto name = filterNamesFromRawValue(it.key());
        const auto value = optionValue(it.value());
        if (name && value)
            result.insert(*name, *value);
    }
    return FilterObject(std::move(result));
}

// A missing option yields an invalid QVariant, which is no integer and so gives 0, as do 1.5 and
// the string "2".
int FilterObject::fontSize() const
{
    const QVariant value = m_names.value(FilterNames::fontSize);
    if (!isInteger(value))
        return 0;
    return int(value.toLongLong());
}

bool FilterObject::flag(FilterNames name) const
{
    const QVariant value = m_names.value(name);
    // The type is tested first because toBool() alone would also turn a stored 1 or "true" into
    // true.
    return value.typeId() == QMetaType::Bool && value.toBool();
}
