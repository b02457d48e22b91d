#include "Panes/CreativeCorner/IdeaCollection/IdeaCardClipboard.h"

namespace {

const QString ideaCardClipboardFormatKey = QStringLiteral("format");
const QString ideaCardClipboardVersionKey = QStringLiteral("version");
const QString ideaCardClipboardCardsKey = QStringLiteral("cards");
const QString ideaCardClipboardFormatName = QStringLiteral("StorvaneIdeaCards");
constexpr qint64 ideaCardClipboardVersion = 1;

} // namespace

QByteArray IdeaCardClipboard::archived(const std::vector<ArchiveMap> &cards)
{
    ArchiveList list;
    list.reserve(qsizetype(cards.size()));
    for (const ArchiveMap &card : cards)
        list.append(ArchiveValue(card));
    ArchiveMap root;
    root.insert(ideaCardClipboardFormatKey, ideaCardClipboardFormatName);
    root.insert(ideaCardClipboardVersionKey, ideaCardClipboardVersion);
    root.insert(ideaCardClipboardCardsKey, list);
    return KeyedArchive::encode(root);
}

Result<std::vector<ArchiveMap>, Failure> IdeaCardClipboard::unarchived(const QByteArray &bytes)
{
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
    if (root.value(ideaCardClipboardVersionKey).toInteger() != ideaCardClipboardVersion)
        return Failure(QStringLiteral("The copied cards come from an unknown version of the program."));
    const ArchiveList *list = root.value(ideaCardClipboardCardsKey).toList();
    if (!list)
        return Failure(QStringLiteral("The clipboard holds no list of cards."));
    if (list->size() > maximumCards)
        return Failure(QStringLiteral("The clipboard holds more than 500 cards."));
    std::vector<ArchiveMap> cards;
    cards.reserve(std::size_t(list->size()));
    for (const ArchiveValue &value : *list) {
        const ArchiveMap *card = value.toMap();
        if (!card)
            return Failure(QStringLiteral("The list of copied cards holds something that is no card."));
        cards.push_back(*card);
    }
    return cards;
}
