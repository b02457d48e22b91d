// The two copies of a card: the linked clone inside the document and the serialisation of the
// clipboard and of duplicates.

#include "Model/Card.h"

#include "Foundation/FatalError.h"
#include "Foundation/Uuid.h"
#include "Model/CardContent.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Fetching.h"
#include "Model/IdeaCollection.h"
#include "Model/Props.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/ObjectModel.h"
#include "Services/AttributedStringUtilities.h"
#include "Text/Rtf.h"

#include <cmath>

namespace {

// Bounds of a serialisation read from the clipboard.
constexpr qsizetype maximumStringLength = 100000;
constexpr qsizetype maximumIdLength = 200;
constexpr qsizetype maximumFileNameLength = 255;
// 8388608 bytes, compared with the size of the raw RTF before it is parsed.
constexpr qsizetype maximumContentBytes = 8 * 1024 * 1024;
// Inclusive bound for width and height alike: 100000 passes, 100000.5 is a fault.
constexpr double maximumCardSize = 100000;

// A character's or prop's id, among the objects of the revision.
template<class T>
T *findByUniqueId(const Revision &revision, const QString &uniqueId)
{
    // The query below dereferences the context, so a revision without one has to answer here.
    if (!revision.context())
        return nullptr;
    // The revision is part of the predicate, so an equal id in another revision of the same
    // context is not taken.
    return Fetching::fetchFirst<T>(*revision.context(), QStringLiteral("revision == %@ and uniqueId == %@"),
                                   {&revision, uniqueId});
}

// Keeps null apart from the empty string: null becomes a null entry, which the reader's
// optionalString turns back into no value, while an empty text stays a text.
ArchiveValue optionalString(const QString &value)
{
    return value.isNull() ? ArchiveValue() : ArchiveValue(value);
}

// Reads the entries of a serialisation; the first fault it finds is kept as the error.
class SerialisationReader
{
public:
    explicit SerialisationReader(const ArchiveMap &map)
        : m_map(map)
    {
    }

    // Empty as long as no fault was found. After a fault the getters still return something and
    // reading goes on, so a caller must ask this before using what it read.
    const QString &error() const { return m_error; }

    qint64 integer(const QString &key)
    {
        // A missing key fails twice, in entry() and again here; since the first fault stays, the
        // message says that the entry is missing.
        const std::optional<qint64> value = entry(key).toInteger();
        if (!value)
            fail(key, QStringLiteral("is not an integer"));
        return value.value_or(0);
    }

    double size(const QString &key)
    {
        const std::optional<double> value = entry(key).toDouble();
        // Finiteness needs its own test because NaN would slip through the bounds: NaN < 0 and NaN
        // > 100000 are both false.
        if (!value || !std::isfinite(*value) || *value < 0 || *value > maximumCardSize)
            fail(key, QStringLiteral("is not a size"));
        // A finite number out of range is still returned; it is the recorded error that keeps it
        // from being used.
        return value && std::isfinite(*value) ? *value : 0;
    }

    bool boolean(const QString &key)
    {
        const std::optional<bool> value = entry(key).toBoolean();
        if (!value)
            fail(key, QStringLiteral("is not a Boolean"));
        return value.value_or(false);
    }

    QString string(const QString &key, qsizetype maximumLength)
    {
        const std::optional<QString> value = entry(key).toString();
        // size() counts UTF-16 units, so a character outside the basic plane takes two of the
        // allowed length.
        if (!value || value->size() > maximumLength)
            fail(key, QStringLiteral("is not a text of at most %1 characters").arg(maximumLength));
        return value.value_or(QString());
    }

    // Absent, null or a text; anything else is a fault.
    std::optional<QString> optionalString(const QString &key, qsizetype maximumLength)
    {
        const auto found = m_map.constFind(key);
        // Has to come before string(), which treats a missing entry as a fault.
        if (found == m_map.constEnd() || found->isNull())
            return std::nullopt;
        return string(key, maximumLength);
    }

    void fail(const QString &key, const QString &problem)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("The card's entry \"%1\" %2").arg(key, problem);
    }

private:
    ArchiveValue entry(const QString &key)
    {
        const auto found = m_map.constFind(key);
        if (found == m_map.constEnd()) {
            fail(key, QStringLiteral("is missing"));
            return ArchiveValue();
        }
        return *found;
    }

    // Held by reference, so the map has to outlive the reader.
    const ArchiveMap &m_map;
    QString m_error;
};

// Accepts a name without any directory part: "map.png" passes, while "img/map.png", ".." and the
// empty string do not. The backslash is refused on every platform, so the answer does not depend
// on where the code runs.
bool isBareFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

} // namespace

// The clone points to the same CardContent object, so a text edited through one card shows in the
// other. Relations are handed over in the settings and plain attributes by the loop, which runs
// last and so overrides what the settings put there.
Card *Card::cloneCard() const
{
    Revision *revision = this->revision();
    // The raw kind is checked here because the conversion to CardKind below does not check it.
    if (!revision || !context() || !ideaCollection() || !cardKindFromRawValue(kind()))
        fatalError(QStringLiteral("Only a card on a board can be cloned"));
    NewCard settings;
    settings.title = title().isNull() ? std::nullopt : std::optional<QString>(title());
    settings.kind = CardKind(kind());
    settings.cardContent = cardContent();
    settings.charakter = charakter();
    settings.x = x();
    settings.y = y();
    settings.ideaCollection = ideaCollection();
    // Provisional size; the attribute loop replaces it with the card's own.
    settings.width = 200;
    settings.height = 160;
    settings.zPosition = zPosition();
    settings.showTitle = showTitle();
    // Every attribute is copied below, the order too: no need to look for the highest order.
    settings.order = order();
    Card *clone = ::newCard(*context(), revision, settings);
    for (const AttributeDescription *attribute : entity().attributes()) {
        // Two cards answering to one id would make a lookup by id ambiguous, so this attribute
        // gets a fresh value.
        if (attribute->name() == QLatin1String("uniqueId"))
            clone->setUniqueId(newUuidString());
        else
            clone->setValue(value(attribute->name()), attribute->name());
    }
    return clone;
}

// Produces the map that the static newCard reads. Key names and value types have to agree between
// the two, so an entry changed here needs the matching change there.
ArchiveMap Card::copyCard() const
{
    ArchiveMap map;
    // newCard requires a text for the title, so null goes out as the empty string and not as a
    // null entry.
    map.insert(QStringLiteral("title"), title().isNull() ? QString("") : title());
    const IdeaCollection *board = ideaCollection();
    map.insert(QStringLiteral("ideaCollection"),
               board && !board->uniqueId().isNull() ? board->uniqueId() : QString(""));
    const std::optional<AttributedString> text =
        cardContent() && !cardContent()->text().isNull()
            ? AttributedStringUtilities::toAttributedString(cardContent()->text())
            : std::nullopt;
    map.insert(QStringLiteral("cardContent"), Rtf::write(text.value_or(AttributedString())));
    map.insert(QStringLiteral("color"), color());
    // Written as zero whatever the card holds; newCard reads neither this entry nor textColor.
    map.insert(QStringLiteral("titleColor"), qint64(0));
    map.insert(QStringLiteral("titleBackgroundColor"), titleBackgroundColor());
    map.insert(QStringLiteral("backgroundColor"), backgroundColor());
    map.insert(QStringLiteral("textColor"), qint64(0));
    map.insert(QStringLiteral("firstYear"), firstYear());
    map.insert(QStringLiteral("kind"), kind());
    map.insert(QStringLiteral("lastYear"), lastYear());
    map.insert(QStringLiteral("order"), order());
    map.insert(QStringLiteral("size"), size());
    map.insert(QStringLiteral("subKind"), subKind());
    // Widening float to double is exact and newCard narrows it again, so a fractional size
    // survives the round trip unchanged.
    map.insert(QStringLiteral("height"), double(height()));
    map.insert(QStringLiteral("width"), double(width()));
    map.insert(QStringLiteral("imagePath"), optionalString(imagePath()));
    map.insert(QStringLiteral("label"), optionalString(label()));
    map.insert(QStringLiteral("labels"), optionalString(labels()));
    map.insert(QStringLiteral("showTitle"), showTitle());
    map.insert(QStringLiteral("zPosition"), zPosition());
    map.insert(QStringLiteral("x"), double(x()));
    map.insert(QStringLiteral("y"), double(y()));
    const Charakter *person = charakter();
    // Characters and props travel as ids, not as objects, and are looked up again in the target
    // revision.
    map.insert(QStringLiteral("character"), person ? optionalString(person->uniqueId()) : ArchiveValue());
    const Props *prop = props();
    map.insert(QStringLiteral("props"), prop ? optionalString(prop->uniqueId()) : ArchiveValue());
    return map;
}

// Works in two stages: first read and check, then create. No object is made until the checks have
// passed, so a faulty serialisation leaves the document as it was. The position comes from the
// arguments, not from the map.
ModelResult<Card *> Card::newCard(IdeaCollection *ideaCollection, Revision &forRevision,
                                  const ArchiveMap &serialisation, double x, double y)
{
    SerialisationReader reader(serialisation);
    AttributedString text;
    const auto content = serialisation.constFind(QStringLiteral("cardContent"));
    const std::optional<QByteArray> rtf = content == serialisation.constEnd() ? std::nullopt : content->toData();
    // The content is bytes and is read without the reader's getters, but its faults go into the
    // same error. Empty data is accepted and leaves the text empty.
    if (!rtf || rtf->size() > maximumContentBytes) {
        reader.fail(QStringLiteral("cardContent"), QStringLiteral("is not a text of at most 8 MB"));
    } else if (!rtf->isEmpty()) {
        auto read = Rtf::read(*rtf);
        if (read)
            text = std::move(read).value();
        else
            reader.fail(QStringLiteral("cardContent"), QStringLiteral("is not RTF"));
    }
    // When several entries are faulty, the order of these reads decides which one is reported; the
    // content comes before them all.
    const QString title = reader.string(QStringLiteral("title"), maximumStringLength);
    const qint64 kind = reader.integer(QStringLiteral("kind"));
    const qint64 color = reader.integer(QStringLiteral("color"));
    const qint64 titleBackgroundColor = reader.integer(QStringLiteral("titleBackgroundColor"));
    const qint64 firstYear = reader.integer(QStringLiteral("firstYear"));
    const qint64 lastYear = reader.integer(QStringLiteral("lastYear"));
    const qint64 order = reader.integer(QStringLiteral("order"));
    const qint64 size = reader.integer(QStringLiteral("size"));
    const qint64 subKind = reader.integer(QStringLiteral("subKind"));
    const double height = reader.size(QStringLiteral("height"));
    const double width = reader.size(QStringLiteral("width"));
    const bool showTitle = reader.boolean(QStringLiteral("showTitle"));
    const std::optional<QString> imagePath = reader.optionalString(QStringLiteral("imagePath"), maximumFileNameLength);
    const std::optional<QString> label = reader.optionalString(QStringLiteral("label"), maximumStringLength);
    const std::optional<QString> labels = reader.optionalString(QStringLiteral("labels"), maximumStringLength);
    const std::optional<QString> character = reader.optionalString(QStringLiteral("character"), maximumIdLength);
    const std::optional<QString> props = reader.optionalString(QStringLiteral("props"), maximumIdLength);
    // An absent or null path passes; a path that is present has to be a plain file name.
    if (imagePath && !isBareFileName(*imagePath))
        reader.fail(QStringLiteral("imagePath"), QStringLiteral("is not a file name"));
    // Must precede the CardKind cast below, which would take any number.
    if (!cardKindFromRawValue(kind))
        reader.fail(QStringLiteral("kind"), QStringLiteral("is not a card kind"));
    if (!reader.error().isEmpty())
        return ModelError(reader.error());
    if (!forRevision.context())
        return ModelError(QStringLiteral("The revision lies in no document"));

    ObjectContext &context = *forRevision.context();
    // The content is made first so that the card can be given it on creation. The static cast
    // relies on the entity name being CardContent's own.
    auto *cardContent = static_cast<CardContent *>(
        newRevisionable(context, &forRevision, CardContent::staticDeclaration().name()));
    cardContent->setText(AttributedStringUtilities::toSerializedString(text));
    NewCard settings;
    settings.title = title;
    settings.kind = CardKind(kind);
    settings.cardContent = cardContent;
    settings.x = x;
    settings.y = y;
    // The size and the title's visibility start with fixed values and are overwritten by the
    // setters after creation.
    settings.width = 200;
    settings.height = 160;
    // The depth is derived from the target revision; the copied zPosition belongs to the place the
    // card came from and is not read.
    settings.zPosition = maxZPosition(forRevision);
    settings.ideaCollection = ideaCollection;
    settings.showTitle = true;
    Card *card = ::newCard(context, &forRevision, settings);
    card->setColor(color);
    card->setFirstYear(firstYear);
    card->setTitleBackgroundColor(titleBackgroundColor);
    card->setLastYear(lastYear);
    card->setOrder(order);
    card->setSize(size);
    card->setSubKind(subKind);
    card->setHeight(float(height));
    card->setWidth(float(width));
    card->setShowTitle(showTitle);
    // No value becomes a null string, so a null path or label is still null after the round trip,
    // not an empty text.
    card->setImagePath(imagePath.value_or(QString()));
    card->setLabel(label.value_or(QString()));
    card->setLabels(labels.value_or(QString()));
    // An id not found in this revision, as after pasting into another document, is no error: the
    // card is created without a character. Props are treated the same way below.
    card->setCharakter(character ? findByUniqueId<Charakter>(forRevision, *character) : nullptr);
    card->setProps(props ? findByUniqueId<Props>(forRevision, *props) : nullptr);
    return card;
}
