// The archived form of a template item, as the package metadata keeps it.

#include "Templates/TemplateItem.h"

#include "Foundation/KeyedArchive.h"

#include <cfloat>
#include <cmath>

namespace {

// A colour is archived as a map of its red, green, blue and alpha components, each from 0 to 1.
ArchiveValue colorValue(const QColor &color)
{
    // Converted once, so a colour held in another model such as HSV is also written as RGB
    // components.
    const QColor rgb = color.toRgb();
    return ArchiveMap{{QStringLiteral("red"), rgb.redF()},
                      {QStringLiteral("green"), rgb.greenF()},
                      {QStringLiteral("blue"), rgb.blueF()},
                      {QStringLiteral("alpha"), rgb.alphaF()}};
}

std::optional<QColor> colorFrom(const ArchiveValue &value)
{
    const ArchiveMap *map = value.toMap();
    // Exactly four entries are required, so a map with an additional key is refused as a whole,
    // just like a shorter one.
    if (!map || map->size() != 4)
        return std::nullopt;
    float components[4];
    const char *names[4] = {"red", "green", "blue", "alpha"};
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> component = map->value(QLatin1String(names[i])).toDouble();
        // The range test is written as a negation so that NaN, which fails both comparisons, is
        // refused as well.
        if (!component || !(*component >= 0 && *component <= 1))
            return std::nullopt;
        components[i] = float(*component);
    }
    return QColor::fromRgbF(components[0], components[1], components[2], components[3]);
}

// A 32-bit float field: a finite number within the float range, written as a double or an integer.
std::optional<float> floatFrom(const ArchiveValue &value)
{
    // The double form is tried first and the integer form only when that gives nothing, so an
    // indent archived as the integer 2 still reads as 2.0.
    std::optional<double> number = value.toDouble();
    if (!number) {
        if (const std::optional<qint64> integer = value.toInteger())
            number = double(*integer);
    }
    // This has to come before the cast: converting a double outside the float range is undefined
    // behaviour.
    if (!number || !std::isfinite(*number) || std::fabs(*number) > double(FLT_MAX))
        return std::nullopt;
    return float(*number);
}

// Reads the key only when the archive holds it; the reader decides what its value becomes.
template<typename Read>
void ifPresent(const ArchiveMap &archive, const char *key, Read read)
{
    // Searching with an iterator tells an absent key from a present but unusable value; value()
    // would answer an absent key with a default-made value.
    const auto found = archive.constFind(QLatin1String(key));
    if (found != archive.cend())
        read(found.value());
}

// Line spacing is an index into a table of four steps; the layout cannot use any other value.
constexpr qint64 largestSpacing = 3;

} // namespace

ArchiveMap TemplateItem::encode() const
{
    ArchiveMap archive;
    const auto put = [&archive](const char *key, const ArchiveValue &value) { archive.insert(QLatin1String(key), value); };
    // An unset optional leaves its key out, and decode() then leaves the field unset. A text that
    // is set but empty is still written.
    const auto putText = [&put](const char *key, const std::optional<QString> &text) {
        if (text)
            put(key, *text);
    };
    // Widening a float to double is exact, so floatFrom() gets the same float back when it narrows
    // the number.
    const auto putFloat = [&put](const char *key, const std::optional<float> &number) {
        if (number)
            put(key, double(*number));
    };

    // These key strings are the stored format, and decode() looks up the same ones. A key changed
    // on one side only would make its field fall back to the default on reading.
    put("name", name);
    put("extends", extends);
    putText("alignment", alignment);
    putText("font", font);
    putText("shortcut", shortcut);
    ArchiveList styleList;
    for (const QString &style : styles)
        styleList << style;
    // Written even when there are no styles, as an empty list.
    put("styles", styleList);
    putFloat("left", left);
    putFloat("right", right);
    put("spaceBefore", double(spaceBefore));
    put("startsNewPage", startsNewPage);
    put("startsAct", startsAct);
    put("hasIntExt", hasIntExt);
    put("endsAct", endsAct);
    putText("followedBy", followedBy);
    put("spaceAfter", double(spaceAfter));
    putFloat("fontSize", fontSize);
    put("uppercased", uppercased);
    put("hidden", hidden);
    put("spacing", spacing);
    put("color", colorValue(color));
    return archive;
}

std::shared_ptr<TemplateItem> TemplateItem::decode(const ArchiveMap &archive)
{
    // Starts from a default item, so a key the readers below do not find leaves its field as the
    // constructor set it.
    auto item = std::make_shared<TemplateItem>();
    // Name and kind are assigned without asking whether the key exists, so the constructor's
    // "undef" is replaced in either case.
    item->name = archive.value(QStringLiteral("name")).toString().value_or(QString());
    item->extends = archive.value(QStringLiteral("extends")).toString().value_or(QString());

    // Present but not text: these become the empty text, followedBy becomes none.
    const auto readText = [&archive](const char *key, std::optional<QString> &field) {
        ifPresent(archive, key, [&field](const ArchiveValue &value) { field = value.toString().value_or(QString()); });
    };
    readText("alignment", item->alignment);
    readText("font", item->font);
    readText("shortcut", item->shortcut);
    ifPresent(archive, "followedBy", [&item](const ArchiveValue &value) { item->followedBy = value.toString(); });

    ifPresent(archive, "styles", [&item](const ArchiveValue &value) {
        item->styles.clear();
        const ArchiveList *list = value.toList();
        if (!list)
            return;
        // Styles gather in a local list that is assigned only after the last entry has passed. A
        // list of "bold" followed by a number therefore gives no styles at all, not just "bold".
        QStringList styles;
        for (const ArchiveValue &style : *list) {
            const std::optional<QString> text = style.toString();
            // Leaves only this reader; the other fields are still decoded.
            if (!text)
                return; // not a list of text
            styles << *text;
        }
        item->styles = styles;
    });

    const auto readOptionalFloat = [&archive](const char *key, std::optional<float> &field) {
        // An unusable number leaves the optional unset, so it reads the same as an absent key.
        ifPresent(archive, key, [&field](const ArchiveValue &value) {
            if (const std::optional<float> number = floatFrom(value))
                field = number;
        });
    };
    const auto readFloat = [&archive](const char *key, float &field) {
        // Falls back to the value the field already has, which is its default at this point.
        ifPresent(archive, key, [&field](const ArchiveValue &value) { field = floatFrom(value).value_or(field); });
    };
    readOptionalFloat("left", item->left);
    readOptionalFloat("right", item->right);
    readFloat("spaceBefore", item->spaceBefore);
    readFloat("spaceAfter", item->spaceAfter);
    readOptionalFloat("fontSize", item->fontSize);

    const auto readBool = [&archive](const char *key, bool &field) {
        // The fallback to the current value matters for hasIntExt, whose default is true: an
        // unusable value must not turn it off.
        ifPresent(archive, key, [&field](const ArchiveValue &value) { field = value.toBoolean().value_or(field); });
    };
    readBool("startsNewPage", item->startsNewPage);
    readBool("startsAct", item->startsAct);
    readBool("hasIntExt", item->hasIntExt);
    readBool("endsAct", item->endsAct);
    readBool("uppercased", item->uppercased);
    readBool("hidden", item->hidden);

    ifPresent(archive, "spacing", [&item](const ArchiveValue &value) {
        const std::optional<qint64> spacing = value.toInteger();
        // An archived 3 is kept, while 4 or -1 leaves the default 0.
        if (spacing && *spacing >= 0 && *spacing <= largestSpacing)
            item->spacing = *spacing;
    });
    // A colour is taken whole or not at all: one bad component gives opaque black rather than a
    // mixture.
    ifPresent(archive, "color", [&item](const ArchiveValue &value) { item->color = colorFrom(value).value_or(QColor(0, 0, 0)); });
    return item;
}

QByteArray TemplateItem::archivedData() const
{
    return KeyedArchive::encode(encode());
}

Result<std::shared_ptr<TemplateItem>, Failure> TemplateItem::unarchive(const QByteArray &data)
{
    // Only a failure to decode the bytes into a map is passed on. Once there is a map, unusable
    // fields fall back quietly, so an empty map still gives an item, with empty name and kind.
    const Result<ArchiveMap, Failure> decoded = KeyedArchive::decode(data);
    if (!decoded)
        return decoded.error();
    return decode(decoded.value());
}
