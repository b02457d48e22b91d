/*
 * Turns copied cards and the arrows between them into archive bytes and back. archived() writes
 * one root map whose card order gives the arrows their indexes, and read() undoes it under size
 * and depth limits, testing format, version and card list in that order before it copies a card.
 * Cards are taken all or none, while a bad arrow is dropped alone. unarchived() is read() with the
 * arrows left out.
 */
#include "Panes/CreativeCorner/IdeaCollection/IdeaCardClipboard.h"

namespace {

// Writing and reading share these names, so changing one makes cards copied before the change
// unreadable.
const QString ideaCardClipboardFormatKey = QStringLiteral("format");
const QString ideaCardClipboardVersionKey = QStringLiteral("version");
const QString ideaCardClipboardCardsKey = QStringLiteral("cards");
const QString ideaCardClipboardRelationsKey = QStringLiteral("relations");
const QString ideaCardClipboardFormatName = QStringLiteral("StorvaneIdeaCards");
// read() accepts exactly this number, neither older nor newer.
constexpr qint64 ideaCardClipboardVersion = 1;
// The longest arrow name or note taken from the clipboard.
constexpr qsizetype maximumRelationText = 100000;

} // namespace

// An arrow names its cards by their place in `cards`, so the list is written in the order given.
// Without arrows the key is left out, which read() takes as no arrows.
QByteArray IdeaCardClipboard::archived(const std::vector<ArchiveMap> &cards, const std::vector<Relation> &relations)
{
    ArchiveList list;
    list.reserve(qsizetype(cards.size()));
    for (const ArchiveMap &card : cards)
        list.append(ArchiveValue(card));
    ArchiveMap root;
    root.insert(ideaCardClipboardFormatKey, ideaCardClipboardFormatName);
    root.insert(ideaCardClipboardVersionKey, ideaCardClipboardVersion);
    root.insert(ideaCardClipboardCardsKey, list);
    if (!relations.empty()) {
        ArchiveList arrows;
        arrows.reserve(qsizetype(relations.size()));
        for (const Relation &relation : relations) {
            ArchiveMap arrow;
            arrow.insert(QStringLiteral("source"), qint64(relation.source));
            arrow.insert(QStringLiteral("target"), qint64(relation.target));
            arrow.insert(QStringLiteral("name"), relation.name);
            arrow.insert(QStringLiteral("details"), relation.details);
            arrow.insert(QStringLiteral("color"), relation.color);
            arrows.append(ArchiveValue(arrow));
        }
        root.insert(ideaCardClipboardRelationsKey, arrows);
    }
    return KeyedArchive::encode(root);
}

Result<std::vector<ArchiveMap>, Failure> IdeaCardClipboard::unarchived(const QByteArray &bytes)
{
    Result<Contents, Failure> contents = read(bytes);
    if (!contents.ok())
        return contents.error();
    return std::move(contents.value().cards);
}

Result<IdeaCardClipboard::Contents, Failure> IdeaCardClipboard::read(const QByteArray &bytes)
{
    // Tested before decoding, so that oversized bytes are never parsed; exactly 16 MB still
    // passes.
    if (bytes.size() > maximumBytes)
        return Failure(QStringLiteral("The copied cards are larger than 16 MB."));
    KeyedArchiveLimits limits;
    limits.maximumBytes = maximumBytes;
    // The envelope, the list, a card's map and the values inside it.
    limits.maximumDepth = 8;
    Result<ArchiveMap, Failure> decoded = KeyedArchive::decode(bytes, limits);
    if (!decoded.ok())
        return Failure(QStringLiteral("The copied cards cannot be read: %1").arg(decoded.error().message()));
    const ArchiveMap &root = decoded.value();
    if (root.value(ideaCardClipboardFormatKey).toString() != ideaCardClipboardFormatName)
        return Failure(QStringLiteral("The clipboard holds no copied cards."));
    // A missing version, or one that is no integer, compares unequal too and is refused here.
    if (root.value(ideaCardClipboardVersionKey).toInteger() != ideaCardClipboardVersion)
        return Failure(QStringLiteral("The copied cards come from an unknown version of the program."));
    const ArchiveList *list = root.value(ideaCardClipboardCardsKey).toList();
    if (!list)
        return Failure(QStringLiteral("The clipboard holds no list of cards."));
    if (list->size() > maximumCards)
        return Failure(QStringLiteral("The clipboard holds more than 500 cards."));
    Contents contents;
    contents.cards.reserve(std::size_t(list->size()));
    for (const ArchiveValue &value : *list) {
        // One entry that is no map refuses the whole list: skipping it would shift the later
        // cards, and the arrows' indexes would point at the wrong ones.
        const ArchiveMap *card = value.toMap();
        if (!card)
            return Failure(QStringLiteral("The list of copied cards holds something that is no card."));
        contents.cards.push_back(*card);
    }
    const ArchiveList *arrows = root.value(ideaCardClipboardRelationsKey).toList();
    if (!arrows)
        return contents;
    const qint64 count = qint64(contents.cards.size());
    // Arrows past the maximum are ignored without a failure, unlike too many cards.
    for (const ArchiveValue &value : arrows->mid(0, maximumRelations)) {
        const ArchiveMap *arrow = value.toMap();
        if (!arrow)
            continue;
        const std::optional<qint64> source = arrow->value(QStringLiteral("source")).toInteger();
        const std::optional<qint64> target = arrow->value(QStringLiteral("target")).toInteger();
        // With three cards the indexes 0 to 2 pass, while -1 and 3 drop the arrow. The test must
        // come before the casts below, which would turn a negative index into a huge one. An arrow
        // from a card to itself passes here.
        if (!source || !target || *source < 0 || *target < 0 || *source >= count || *target >= count)
            continue;
        Relation relation;
        relation.source = std::size_t(*source);
        relation.target = std::size_t(*target);
        // A missing name or note becomes empty and a missing colour 0, so these never cost the
        // arrow.
        relation.name = arrow->value(QStringLiteral("name")).toString().value_or(QString()).left(maximumRelationText);
        relation.details = arrow->value(QStringLiteral("details")).toString().value_or(QString()).left(maximumRelationText);
        relation.color = arrow->value(QStringLiteral("color")).toInteger().value_or(0);
        contents.relations.push_back(std::move(relation));
    }
    return contents;
}
