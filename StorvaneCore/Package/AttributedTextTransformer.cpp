/*
 * Turns attributed text into a keyed archive and back. Writing stores the whole string once, a
 * table of distinct attribute sets, and a flat list of runs that point into that table by index.
 * Reading decodes the archive and passes it to a Reader, which checks types, keys, enum values and
 * run lengths before it rebuilds the text run by run. The first problem found ends the reading and
 * becomes the message of the returned Failure. Both directions share the key constants, so a field
 * added to one side has to be added to the other.
 */
#include "Package/AttributedTextTransformer.h"

#include "Foundation/KeyedArchive.h"

#include <QColor>

#include <cmath>
#include <optional>

namespace SecureDataToAttributedStringTransformer {
namespace {

const QString typeKey = QStringLiteral("type");
const QString typeValue = QStringLiteral("AttributedText");
const QString versionKey = QStringLiteral("version");
// Written into each archive. Reading accepts 1 up to this number and refuses anything higher.
constexpr qint64 currentVersion = 1;
const QString textKey = QStringLiteral("text");
const QString attributesKey = QStringLiteral("attributes");
const QString runsKey = QStringLiteral("runs"); // length, index into the attributes, length, index, ...

namespace Key {
// These spellings are part of the stored format: after a change here, texts stored earlier would
// fail as having unknown entries.
const QString font = QStringLiteral("font");
const QString family = QStringLiteral("family");
const QString size = QStringLiteral("size");
const QString bold = QStringLiteral("bold");
const QString italic = QStringLiteral("italic");
const QString foregroundColor = QStringLiteral("foregroundColor");
const QString backgroundColor = QStringLiteral("backgroundColor");
const QString underlineStyle = QStringLiteral("underlineStyle");
const QString underlineColor = QStringLiteral("underlineColor");
const QString paragraphStyle = QStringLiteral("paragraphStyle");
const QString alignment = QStringLiteral("alignment");
const QString firstLineHeadIndent = QStringLiteral("firstLineHeadIndent");
const QString headIndent = QStringLiteral("headIndent");
const QString tailIndent = QStringLiteral("tailIndent");
const QString lineSpacing = QStringLiteral("lineSpacing");
const QString spacingBefore = QStringLiteral("spacingBefore");
const QString spacingAfter = QStringLiteral("spacingAfter");
const QString lineBreakMode = QStringLiteral("lineBreakMode");
const QString kerning = QStringLiteral("kerning");
const QString custom = QStringLiteral("custom");
} // namespace Key

// Colours keep their 16 bits per channel, packed as one integer.
ArchiveValue encodeColor(const QColor &color)
{
    // The unsigned 64 bits are stored as a signed integer, so a colour with the top bit set
    // appears as a negative number. The bit pattern is kept, and Reader::color casts it back.
    return ArchiveValue(qint64(color.rgba64()));
}

// Writes all eight fields, whatever their values, because Reader::paragraphStyle refuses a style
// that lacks one.
ArchiveMap encodeParagraphStyle(const ParagraphStyle &style)
{
    return ArchiveMap{
        {Key::alignment, ArchiveValue(int(style.alignment))},
        {Key::firstLineHeadIndent, ArchiveValue(style.firstLineHeadIndent)},
        {Key::headIndent, ArchiveValue(style.headIndent)},
        {Key::tailIndent, ArchiveValue(style.tailIndent)},
        {Key::lineSpacing, ArchiveValue(style.lineSpacing)},
        {Key::spacingBefore, ArchiveValue(style.spacingBefore)},
        {Key::spacingAfter, ArchiveValue(style.spacingAfter)},
        {Key::lineBreakMode, ArchiveValue(int(style.lineBreakMode))},
    };
}

// An attribute that is not set leaves no key at all. That is how reading tells an unset attribute
// from one that is set to a default or zero value.
ArchiveMap encodeAttributes(const TextAttributes &attributes)
{
    ArchiveMap map;
    if (const auto &font = attributes.font)
        map.insert(Key::font, ArchiveMap{{Key::family, ArchiveValue(font->family)},
                                         {Key::size, ArchiveValue(font->pointSize)},
                                         {Key::bold, ArchiveValue(font->bold)},
                                         {Key::italic, ArchiveValue(font->italic)}});
    if (attributes.foregroundColor)
        map.insert(Key::foregroundColor, encodeColor(*attributes.foregroundColor));
    if (attributes.backgroundColor)
        map.insert(Key::backgroundColor, encodeColor(*attributes.backgroundColor));
    if (attributes.underlineStyle)
        map.insert(Key::underlineStyle, ArchiveValue(int(*attributes.underlineStyle)));
    if (attributes.underlineColor)
        map.insert(Key::underlineColor, encodeColor(*attributes.underlineColor));
    if (attributes.paragraphStyle)
        map.insert(Key::paragraphStyle, encodeParagraphStyle(*attributes.paragraphStyle));
    if (attributes.kerning)
        map.insert(Key::kerning, ArchiveValue(*attributes.kerning));
    // An empty custom map is left out as well; it reads back as empty because the reader starts
    // from fresh attributes.
    if (!attributes.custom.isEmpty()) {
        ArchiveMap custom;
        for (auto it = attributes.custom.begin(); it != attributes.custom.end(); ++it)
            custom.insert(it.key(), ArchiveValue(it.value()));
        map.insert(Key::custom, custom);
    }
    return map;
}

// Reading: every value is checked for its type, and a key we do not know makes the archive foreign.
struct Reader
{
    // The first problem met, empty while the reading goes well. The reading functions that answer
    // nullopt have recorded a message here beforehand.
    QString error;

    // Keeps the first message, since it comes from the innermost check and is the most precise;
    // later, more general ones are dropped. Returns false so that a check can fail in a single
    // return statement.
    bool fail(const QString &message)
    {
        if (error.isEmpty())
            error = message;
        return false;
    }

    // The same for functions that answer an optional: nullopt_t converts to an empty optional of
    // whichever type the caller returns.
    std::nullopt_t failed(const QString &message)
    {
        fail(message);
        return std::nullopt;
    }

    // Looks only for surplus keys. A missing key passes here and has to be caught where its value
    // is read.
    bool onlyKnownKeys(const ArchiveMap &map, const QStringList &known, const QString &what)
    {
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (!known.contains(it.key()))
                return fail(QStringLiteral("Unknown entry \"%1\" in %2.").arg(it.key(), what));
        }
        return true;
    }

    std::optional<double> number(const ArchiveMap &map, const QString &key)
    {
        const std::optional<double> value = map.value(key).toDouble();
        // NaN and the infinities are refused along with values of another type, so sizes, indents
        // and kerning are finite once read.
        if (!value || !std::isfinite(*value)) {
            fail(QStringLiteral("\"%1\" is not a number.").arg(key));
            return std::nullopt;
        }
        return value;
    }

    std::optional<QColor> color(const ArchiveValue &value, const QString &key)
    {
        const std::optional<qint64> packed = value.toInteger();
        if (!packed) {
            fail(QStringLiteral("\"%1\" is not a colour.").arg(key));
            return std::nullopt;
        }
        // Undoes the signed cast of encodeColor; a negative number is therefore a valid colour.
        return QColor(QRgba64::fromRgba64(quint64(*packed)));
    }

    // Answers only values listed by the caller, so a stored integer that matches no enumerator
    // never becomes an enum value. The array is taken by reference so that its length is deduced.
    template<typename Enum, size_t N>
    std::optional<Enum> enumeration(const ArchiveValue &value, const Enum (&allowed)[N], const QString &key)
    {
        if (const std::optional<qint64> raw = value.toInteger()) {
            for (const Enum candidate : allowed) {
                if (qint64(candidate) == *raw)
                    return candidate;
            }
        }
        fail(QStringLiteral("\"%1\" has no known value.").arg(key));
        return std::nullopt;
    }

    std::optional<Font> font(const ArchiveValue &value)
    {
        const ArchiveMap *map = value.toMap();
        if (!map)
            return failed(QStringLiteral("A font is not a map."));
        if (!onlyKnownKeys(*map, {Key::family, Key::size, Key::bold, Key::italic}, QStringLiteral("a font")))
            return std::nullopt;
        const std::optional<QString> family = map->value(Key::family).toString();
        const std::optional<double> size = number(*map, Key::size);
        const std::optional<bool> bold = map->value(Key::bold).toBoolean();
        const std::optional<bool> italic = map->value(Key::italic).toBoolean();
        // All four fields are required. If the size was at fault, number() has already recorded
        // its own message and this one is dropped: the error then names \"size\", not a lacking
        // field.
        if (!family || !size || !bold || !italic)
            return failed(QStringLiteral("A font lacks a field."));
        return Font{*family, *size, *bold, *italic};
    }

    std::optional<ParagraphStyle> paragraphStyle(const ArchiveValue &value)
    {
        const ArchiveMap *map = value.toMap();
        if (!map)
            return failed(QStringLiteral("A paragraph style is not a map."));
        if (!onlyKnownKeys(*map,
                           {Key::alignment, Key::firstLineHeadIndent, Key::headIndent, Key::tailIndent, Key::lineSpacing,
                            Key::spacingBefore, Key::spacingAfter, Key::lineBreakMode},
                           QStringLiteral("a paragraph style")))
            return std::nullopt;
        // These lists decide what can be read. A new enumerator must be added here too, or texts
        // that use it can be written but not read back.
        static const TextAlignment alignments[] = {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right,
                                                   TextAlignment::Justified, TextAlignment::Natural};
        static const LineBreakMode modes[] = {LineBreakMode::WordWrapping,   LineBreakMode::CharWrapping,
                                              LineBreakMode::Clipping,       LineBreakMode::TruncatingHead,
                                              LineBreakMode::TruncatingTail, LineBreakMode::TruncatingMiddle};
        ParagraphStyle style;
        const auto alignment = enumeration(map->value(Key::alignment), alignments, Key::alignment);
        const auto mode = enumeration(map->value(Key::lineBreakMode), modes, Key::lineBreakMode);
        const auto firstLine = number(*map, Key::firstLineHeadIndent);
        const auto head = number(*map, Key::headIndent);
        const auto tail = number(*map, Key::tailIndent);
        const auto lineSpacing = number(*map, Key::lineSpacing);
        const auto before = number(*map, Key::spacingBefore);
        const auto after = number(*map, Key::spacingAfter);
        // No message is set here, because number() and enumeration() have recorded one for the
        // field that failed.
        if (!alignment || !mode || !firstLine || !head || !tail || !lineSpacing || !before || !after)
            return std::nullopt;
        style.alignment = *alignment;
        style.lineBreakMode = *mode;
        style.firstLineHeadIndent = *firstLine;
        style.headIndent = *head;
        style.tailIndent = *tail;
        style.lineSpacing = *lineSpacing;
        style.spacingBefore = *before;
        style.spacingAfter = *after;
        return style;
    }

    std::optional<TextAttributes> attributes(const ArchiveValue &value)
    {
        const ArchiveMap *map = value.toMap();
        if (!map)
            return failed(QStringLiteral("Attributes are not a map."));
        if (!onlyKnownKeys(*map,
                           {Key::font, Key::foregroundColor, Key::backgroundColor, Key::underlineStyle,
                            Key::underlineColor, Key::paragraphStyle, Key::kerning, Key::custom},
                           QStringLiteral("the attributes")))
            return std::nullopt;
        TextAttributes result;
        static const UnderlineStyle underlines[] = {UnderlineStyle::Single, UnderlineStyle::Thick, UnderlineStyle::Double};
        // Each attribute follows this pattern: an absent key leaves the optional empty and is
        // fine, while a key that is present must parse. The assignment inside the condition stores
        // the parsed value and tests it at once.
        if (map->contains(Key::font) && !(result.font = font(map->value(Key::font))))
            return std::nullopt;
        if (map->contains(Key::foregroundColor)
            && !(result.foregroundColor = color(map->value(Key::foregroundColor), Key::foregroundColor)))
            return std::nullopt;
        if (map->contains(Key::backgroundColor)
            && !(result.backgroundColor = color(map->value(Key::backgroundColor), Key::backgroundColor)))
            return std::nullopt;
        if (map->contains(Key::underlineStyle)
            && !(result.underlineStyle = enumeration(map->value(Key::underlineStyle), underlines, Key::underlineStyle)))
            return std::nullopt;
        if (map->contains(Key::underlineColor)
            && !(result.underlineColor = color(map->value(Key::underlineColor), Key::underlineColor)))
            return std::nullopt;
        if (map->contains(Key::paragraphStyle) && !(result.paragraphStyle = paragraphStyle(map->value(Key::paragraphStyle))))
            return std::nullopt;
        if (map->contains(Key::kerning) && !(result.kerning = number(*map, Key::kerning)))
            return std::nullopt;
        // Custom attributes are a map from name to text with free names, so onlyKnownKeys does not
        // apply to them.
        if (map->contains(Key::custom)) {
            const ArchiveMap *custom = map->value(Key::custom).toMap();
            if (!custom)
                return failed(QStringLiteral("Custom attributes are not a map."));
            for (auto it = custom->begin(); it != custom->end(); ++it) {
                const std::optional<QString> text = it.value().toString();
                // A standard attribute's name is refused here too, so that a custom entry cannot
                // stand beside the real attribute under the same name.
                if (!text || TextAttributes::isStandardName(it.key()))
                    return failed(QStringLiteral("The custom attribute \"%1\" is not text.").arg(it.key()));
                result.custom.insert(it.key(), *text);
            }
        }
        return result;
    }

    std::optional<AttributedString> text(const ArchiveMap &root)
    {
        if (root.value(typeKey).toString() != typeValue)
            return failed(QStringLiteral("The data is no attributed text."));
        // The version is checked before the keys. An archive from a later version may hold entries
        // unknown here, and it should be reported as newer rather than as having an unknown entry.
        const std::optional<qint64> version = root.value(versionKey).toInteger();
        if (!version || *version < 1)
            return failed(QStringLiteral("The attributed text has no valid version."));
        if (*version > currentVersion)
            return failed(QStringLiteral("The attributed text was written by a newer version (%1).").arg(*version));
        if (!onlyKnownKeys(root, {typeKey, versionKey, textKey, attributesKey, runsKey}, QStringLiteral("the archive")))
            return std::nullopt;
        const std::optional<QString> string = root.value(textKey).toString();
        const ArchiveList *attributeList = root.value(attributesKey).toList();
        const ArchiveList *runList = root.value(runsKey).toList();
        if (!string || !attributeList || !runList)
            return failed(QStringLiteral("The attributed text lacks its text, attributes or runs."));

        // Parsed once per distinct attribute set and kept in stored order, because the runs refer
        // to positions in this list.
        QList<TextAttributes> table;
        for (const ArchiveValue &value : *attributeList) {
            const std::optional<TextAttributes> parsed = attributes(value);
            if (!parsed)
                return std::nullopt;
            table.append(*parsed);
        }
        // The runs come in pairs of length and index, so an odd count means a cut-off list; the
        // loop below reads two values at a time and depends on this check.
        if (runList->size() % 2 != 0)
            return failed(QStringLiteral("The runs are incomplete."));
        MutableAttributedString result;
        qsizetype position = 0;
        // For a text of 10 characters, the runs 4, 0, 6, 1 give characters 0 to 3 the first
        // attribute set and 4 to 9 the second. A second length of 7 would fail, as only 10 - 4 = 6
        // characters remain. Comparing with the remainder, instead of adding the length to the
        // position, cannot overflow on a huge stored length.
        for (qsizetype i = 0; i < runList->size(); i += 2) {
            const std::optional<qint64> length = (*runList)[i].toInteger();
            const std::optional<qint64> index = (*runList)[i + 1].toInteger();
            if (!length || !index || *length <= 0 || *length > string->size() - position || *index < 0
                || *index >= table.size())
                return failed(QStringLiteral("A run does not fit the text."));
            result.append(AttributedString(string->mid(position, *length), table[*index]));
            position += *length;
        }
        // Characters left over after the last run would have no attributes and be lost from the
        // result, so this is an error. An empty text passes with an empty run list.
        if (position != string->size())
            return failed(QStringLiteral("The runs do not cover the text."));
        return AttributedString(result);
    }
};

} // namespace

Result<AttributedString, Failure> transformedValue(const QByteArray &data)
{
    const auto decoded = KeyedArchive::decode(data);
    if (!decoded)
        return Failure(QStringLiteral("The stored text cannot be read: ") + decoded.error().message());
    // A new reader for each call, so that no message remains from an earlier text.
    Reader reader;
    if (std::optional<AttributedString> text = reader.text(decoded.value()))
        return std::move(*text);
    return Failure(QStringLiteral("The stored text cannot be read: ") + reader.error);
}

QByteArray reverseTransformedValue(const AttributedString &text)
{
    // Grows in step with the encoded list: the entry at a position here is the source of the one
    // at the same position there. It exists so that attribute sets can be compared before they are
    // encoded.
    QList<TextAttributes> table;
    ArchiveList attributes;
    ArchiveList runs;
    for (const AttributedString::Run &run : text.runs()) {
        // Runs with equal attributes share one entry. Runs of 5 bold, 3 plain and 4 bold
        // characters store two attribute sets and the numbers 5, 0, 3, 1, 4, 0. The search is
        // linear in the number of distinct sets.
        qsizetype index = table.indexOf(run.attributes);
        if (index < 0) {
            index = table.size();
            table.append(run.attributes);
            attributes.append(encodeAttributes(run.attributes));
        }
        // Length first, then index, as the reader expects. Where a run starts is not stored, so
        // the runs must come in text order and without gaps.
        runs.append(ArchiveValue(qint64(run.range.length)));
        runs.append(ArchiveValue(qint64(index)));
    }
    return KeyedArchive::encode(ArchiveMap{
        {typeKey, ArchiveValue(typeValue)},
        {versionKey, ArchiveValue(currentVersion)},
        {textKey, ArchiveValue(text.string())},
        {attributesKey, attributes},
        {runsKey, runs},
    });
}

} // namespace SecureDataToAttributedStringTransformer
