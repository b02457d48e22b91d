/*
 * Turns keys into displayed text and makes proposed names unique. Each lookup goes through
 * rawText, which asks the override table if one is set and the cached bundle otherwise; a missing
 * entry comes back as the key between question marks or, in one variant, as the bare key.
 * Parameters are filled in first and blank markers turned into spaces last. The override slot is
 * shared between threads and guarded by a mutex.
 */
#include "Services/Localization.h"

#include "Services/Bundle.h"
#include "Services/Log.h"
#include "Services/StringTable.h"

#include <QRegularExpression>

#include <limits>
#include <mutex>

namespace {

const QString notFound = QStringLiteral("?NF?");
const QString blankMarker = QStringLiteral("#trailingspace#");
const QString parameterSlot = QStringLiteral("%@");

std::mutex overrideMutex;
// Null means no override. The reference may be used only while overrideMutex is held.
std::shared_ptr<const StringTable> &overrideSlot()
{
    static std::shared_ptr<const StringTable> table;
    return table;
}

// The raw text of the key, or none when the table has no entry or the entry reads "?NF?".
std::optional<QString> rawText(const QString &key)
{
    std::shared_ptr<const StringTable> table;
    {
        // The lock covers just the copying of the pointer; the copy keeps the table alive for the
        // lookup even if the override ends meanwhile.
        std::lock_guard lock(overrideMutex);
        table = overrideSlot();
    }
    // An override replaces the bundle entirely: a key it lacks is missing, with no second look in
    // the bundle.
    auto answer = table ? table->text(key) : cachedBundle().text(key);
    if (answer == notFound)
        return std::nullopt;
    return answer;
}

QString missing(const QString &key)
{
    return QStringLiteral("\u00BF") + key + u'?';
}

QString withBlanks(QString text)
{
    return text.replace(blankMarker, QStringLiteral(" "));
}

QString translationMissing()
{
    return QStringLiteral("Translation Missing");
}

// An optional sign and decimal digits that fit below the largest 64-bit integer.
std::optional<qint64> decimalInteger(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]+$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // The largest value is refused so that disallowRepeated can add 1 without overflow.
    if (!ok || value == std::numeric_limits<qint64>::max())
        return std::nullopt;
    return value;
}

} // namespace

QString loc(LocalizedString key)
{
    const QString name = rawValue(key);
    const auto text = rawText(name);
    return text ? withBlanks(*text) : missing(name);
}

QString loc(LocalizedString key, const QString &param)
{
    return loc(key, QStringList{param});
}

// Slots are searched in the original text, from behind the last one filled, so a "%@" inside a
// parameter is not filled in turn. "%@ of %@" with 3 and 10 gives "3 of 10"; surplus parameters
// are dropped and surplus slots stay as they are.
QString loc(LocalizedString key, const QStringList &params)
{
    const QString name = rawValue(key);
    const auto text = rawText(name);
    if (!text)
        return missing(name);
    QString result;
    result.reserve(text->size());
    qsizetype from = 0;
    for (const QString &param : params) {
        const qsizetype slot = text->indexOf(parameterSlot, from);
        if (slot < 0)
            break;
        result += QStringView(*text).mid(from, slot - from);
        result += param;
        from = slot + parameterSlot.size();
    }
    result += QStringView(*text).mid(from);
    return withBlanks(result);
}

QString loc(LocalizedString key, const NamesInUse &abc)
{
    const QString name = rawValue(key);
    const auto text = rawText(name);
    return text ? disallowRepeated(*text, abc) : missing(name);
}

QString locDirectly(const std::optional<QString> &key)
{
    if (!key)
        return translationMissing();
    const auto text = rawText(*key);
    return text ? withBlanks(*text) : missing(*key);
}

QString locDirectlyWithFail(const std::optional<QString> &key)
{
    if (!key)
        return translationMissing();
    const auto text = rawText(*key);
    return text ? withBlanks(*text) : *key;
}

// "Red hat" gives ITEM_NAME_RED_HAT.
QString itemNameKey(const QString &itemName)
{
    return QStringLiteral("ITEM_NAME_") + QString(itemName).replace(u' ', u'_').toUpper();
}

QString locDirectlyItemName(const std::optional<QString> &itemName)
{
    if (!itemName)
        return translationMissing();
    return locDirectly(itemNameKey(*itemName));
}

// A name not in use is returned without a number. Otherwise the result takes one more than the
// highest number in use, without filling gaps: "Scene" beside "Scene", "Scene 4" and "Scenery"
// gives "Scene 5", as "ry" is no number.
QString disallowRepeated(const QString &proposed, const NamesInUse &abc)
{
    const QString base = withBlanks(proposed);
    const bool repeated = std::any_of(abc.names.begin(), abc.names.end(),
                                      [&base](const std::optional<QString> &name) { return name == base; });
    if (!repeated)
        return base;
    qint64 highest = 0;
    bool matched = false;
    for (const auto &name : abc.names) {
        if (!name || !name->startsWith(base))
            continue;
        // The bare name counts as number 1, so the first duplicate becomes number 2.
        if (!matched) {
            highest = 1;
            matched = true;
        }
        const auto number = decimalInteger(QString(*name).remove(base).trimmed());
        if (number && *number > highest)
            highest = *number;
    }
    return base + u' ' + QString::number(highest + 1);
}

void showMissingLocalisations()
{
    for (const LocalizedString key : allLocalizedStrings()) {
        const QString name = rawValue(key);
        if (!rawText(name))
            directPrint(QStringLiteral("Missing localisation: ") + name);
    }
}

// Keeps the former table for the destructor to restore, so nested overrides must end in the
// reverse order of their start.
ScopedStringTableOverride::ScopedStringTableOverride(std::shared_ptr<const StringTable> table)
{
    std::lock_guard lock(overrideMutex);
    m_previous = std::exchange(overrideSlot(), std::move(table));
}

ScopedStringTableOverride::~ScopedStringTableOverride()
{
    std::lock_guard lock(overrideMutex);
    overrideSlot() = std::move(m_previous);
}
