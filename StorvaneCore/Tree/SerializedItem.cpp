/*
 * Converts a copied item tree to archive bytes, reads it back and rebuilds it as model items.
 * archived() wraps the recursively encoded nodes in an envelope with format and version.
 * unarchived() checks size and envelope first, then lets one Decoder validate each node on the way
 * down. createItem() comes last and treats an unknown class or a misplaced picture as fatal, so
 * outside bytes must go through unarchived() before it.
 */
#include "Tree/SerializedItem.h"

#include "Foundation/FatalError.h"
#include "Foundation/KeyedArchive.h"
#include "Model/BaseItem.h"
#include "Model/DocumentServices.h"
#include "Model/Image.h"
#include "Model/ItemFactory.h"
#include "Model/ItemType.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/AttributedTextTransformer.h"
#include "Services/Constants.h"
#include "Services/ImageAdapter.h"

namespace {

// These keys, the format name and the version are what archives contain; changing one keeps
// unarchived() from reading archives written before.
const QString formatKey = QStringLiteral("format");
const QString formatName = QStringLiteral("StorvaneItemTree");
const QString versionKey = QStringLiteral("version");
constexpr qint64 formatVersion = 1;
const QString rootKey = QStringLiteral("root");
const QString typeKey = QStringLiteral("type");
const QString textKey = QStringLiteral("attributedString");
const QString itemsKey = QStringLiteral("items");
const QString imageKey = QStringLiteral("image");

// The kind whose item class has this name; none for a name of no item class (the layout kinds have none).
std::optional<ItemType> kindOfClass(const QString &className)
{
    for (int index = 0; index < itemTypeCount; ++index) {
        const std::optional<ItemType> type = itemTypeFromIndex(index);
        if (type && entityName(*type) == className)
            return type;
    }
    return std::nullopt;
}

ArchiveMap encodeNode(const SerializedItem &node)
{
    ArchiveMap map;
    map.insert(typeKey, node.type);
    // A missing text is stored as a null value, which the decoder tells apart from an empty text.
    map.insert(textKey, node.attributedString
                            ? ArchiveValue(SecureDataToAttributedStringTransformer::reverseTransformedValue(*node.attributedString))
                            : ArchiveValue());
    ArchiveList children;
    children.reserve(node.items.size());
    for (const SerializedItem &child : node.items)
        children.append(encodeNode(child));
    // Written even when empty, because the decoder refuses a node without a list.
    map.insert(itemsKey, children);
    // A picture that yields no PNG data is stored as null, just like no picture.
    std::optional<QByteArray> png = node.image ? ImageAdapter::pngData(*node.image) : std::nullopt;
    map.insert(imageKey, png ? ArchiveValue(*png) : ArchiveValue());
    return map;
}

// Only the revision mark among the custom attributes comes in from outside.
AttributedString withAllowedAttributes(const AttributedString &text)
{
    // The first pass only looks, so text without other custom attributes is returned without a
    // rewrite.
    bool foreign = false;
    for (const AttributedString::Run &run : text.runs()) {
        for (auto it = run.attributes.custom.cbegin(); it != run.attributes.custom.cend(); ++it)
            foreign = foreign || it.key() != revisionAttribute;
    }
    if (!foreign)
        return text;
    MutableAttributedString allowed(text);
    allowed.modifyAttributes(allowed.wholeRange(), [](TextAttributes &attributes) {
        // erase() returns the following entry, so the loop header must not advance the iterator as
        // well.
        for (auto it = attributes.custom.begin(); it != attributes.custom.end();)
            it = it.key() == revisionAttribute ? std::next(it) : attributes.custom.erase(it);
    });
    return allowed;
}

// One instance reads one tree: the node count runs across all branches, while the depth is passed
// down each one. The limits are held by reference and must outlive the decoder.
struct Decoder
{
    const SerializedItemLimits &limits;
    int nodes = 0;

    Result<SerializedItem, Failure> node(const ArchiveValue &value, int depth)
    {
        // The top item has depth 1, so a limit of 64 lets 64 levels through and refuses the 65th.
        if (depth > limits.maximumDepth)
            return Failure(QStringLiteral("The copied items are nested too deeply."));
        // Counted before the node is read: with a limit of 3 the third node passes and the fourth
        // fails, whichever branch it is in.
        if (++nodes > limits.maximumNodes)
            return Failure(QStringLiteral("The clipboard holds too many items."));
        const ArchiveMap *map = value.toMap();
        if (!map)
            return Failure(QStringLiteral("A copied item is damaged."));
        const std::optional<QString> type = map->value(typeKey).toString();
        const std::optional<ItemType> kind = type ? kindOfClass(*type) : std::nullopt;
        if (!kind)
            return Failure(QStringLiteral("A copied item is of an unknown kind."));
        const ArchiveList *children = map->value(itemsKey).toList();
        if (!children)
            return Failure(QStringLiteral("A copied item is damaged."));

        std::optional<AttributedString> text;
        const ArchiveValue textValue = map->value(textKey);
        if (!textValue.isNull()) {
            const std::optional<QByteArray> data = textValue.toData();
            if (!data)
                return Failure(QStringLiteral("The text of a copied item is damaged."));
            Result<AttributedString, Failure> decoded = SecureDataToAttributedStringTransformer::transformedValue(*data);
            if (!decoded.ok())
                return Failure(QStringLiteral("The text of a copied item is damaged."));
            text = withAllowedAttributes(decoded.value());
        }

        std::optional<QImage> image;
        const ArchiveValue imageValue = map->value(imageKey);
        if (!imageValue.isNull()) {
            // Checked before decoding, so picture bytes on another kind are refused unread.
            // rebuild() relies on this, since it treats such a node as fatal.
            if (*kind != ItemType::image)
                return Failure(QStringLiteral("A copied item that is no picture holds one."));
            const std::optional<QByteArray> data = imageValue.toData();
            image = data ? ImageAdapter::image(*data) : std::nullopt;
            if (!image)
                return Failure(QStringLiteral("A copied picture cannot be read or is too large."));
        }

        std::vector<SerializedItem> items;
        items.reserve(children->size());
        for (const ArchiveValue &child : *children) {
            // The first bad child ends the whole read; its failure travels up unchanged, and no
            // partial tree is returned.
            Result<SerializedItem, Failure> decoded = node(child, depth + 1);
            if (!decoded.ok())
                return decoded.error();
            items.push_back(std::move(decoded.value()));
        }
        return SerializedItem(*type, std::move(items), std::move(text), std::move(image));
    }
};

// Revision marks that name no revision of this document are dropped, or re-tagged in revision mode.
AttributedString withLocalRevisions(const AttributedString &text, const ObjectContext &context,
                                    const std::optional<QString> &revisionId)
{
    // Edits go to a copy while the loop walks the runs of the unchanged text, so the ranges stay
    // valid; both kinds of edit touch attributes only and shift no characters.
    MutableAttributedString local(text);
    bool changed = false;
    for (const AttributedString::Run &run : text.runs()) {
        const auto mark = run.attributes.custom.constFind(revisionAttribute);
        if (mark == run.attributes.custom.cend() || Revision::revisionFor(context, *mark))
            continue;
        if (revisionId)
            local.setCustomAttribute(revisionAttribute, *revisionId, run.range);
        else
            local.removeAttribute(revisionAttribute, run.range);
        changed = true;
    }
    return changed ? AttributedString(local) : text;
}

// Creates the item before its children and appends each finished child subtree, which keeps
// document order. The kind and picture tests repeat what unarchived() checks, as a tree can also
// be built directly through the constructor.
BaseItem *rebuild(const SerializedItem &node, Revision &revision, ObjectContext &context,
                  const PastedImageWriter &writeImage, const std::optional<QString> &revisionId, QStringList &problems)
{
    const std::optional<ItemType> kind = kindOfClass(node.type);
    if (!kind)
        fatalError(QStringLiteral("A clipboard node of no item class reached the rebuild"));
    ItemCreation creation;
    creation.force = true;
    BaseItem *item = createItem(context, &revision, *kind, creation);
    if (node.attributedString)
        item->add(withLocalRevisions(*node.attributedString, context, revisionId));
    for (const SerializedItem &child : node.items)
        item->append(*rebuild(child, revision, context, writeImage, revisionId, problems));
    if (node.image) {
        auto *image = dynamic_cast<Image *>(item);
        if (!image)
            fatalError(QStringLiteral("A clipboard picture reached an item that is no image"));
        // A failed write only adds a problem line; the item stays and the rebuild goes on.
        Result<QString, Failure> written = writeImage(*node.image);
        if (written.ok())
            image->setUrl(written.value());
        else
            problems.append(QStringLiteral("A pasted picture could not be saved: %1").arg(written.error().message()));
    }
    return item;
}

} // namespace

SerializedItem::SerializedItem(QString type, std::vector<SerializedItem> items,
                               std::optional<AttributedString> attributedString, std::optional<QImage> image)
    : type(std::move(type))
    , items(std::move(items))
    , attributedString(std::move(attributedString))
    , image(std::move(image))
{
}

// An item with two children, one of which has a child of its own, gives 1 + 1 + 2 = 4.
int SerializedItem::count() const
{
    int total = 1;
    for (const SerializedItem &child : items)
        total += child.count();
    return total;
}

QByteArray SerializedItem::archived() const
{
    ArchiveMap root;
    root.insert(formatKey, formatName);
    root.insert(versionKey, formatVersion);
    root.insert(rootKey, encodeNode(*this));
    return KeyedArchive::encode(root);
}

Result<SerializedItem, Failure> SerializedItem::unarchived(const QByteArray &bytes, const SerializedItemLimits &limits)
{
    // Tested before any decoding, so oversized input costs no parsing.
    if (bytes.size() > limits.maximumBytes)
        return Failure(QStringLiteral("The clipboard contents are too large."));
    KeyedArchiveLimits archiveLimits;
    archiveLimits.maximumBytes = limits.maximumBytes;
    // Each item nests a map in its parent's list; the envelope adds one map.
    archiveLimits.maximumDepth = 2 * limits.maximumDepth + 4;
    // With the default limits this is 1,600,016 elements, and the depth above is 132. A node
    // writes one map with four values; converting to qsizetype before multiplying keeps the
    // product from being computed in int.
    archiveLimits.maximumElements = qsizetype(limits.maximumNodes) * 8 + 16;
    Result<ArchiveMap, Failure> archive = KeyedArchive::decode(bytes, archiveLimits);
    if (!archive.ok())
        return Failure(QStringLiteral("The clipboard contents cannot be read: %1").arg(archive.error().message()));
    const ArchiveMap &root = archive.value();
    // A format entry that is missing or no string compares unequal too and is refused.
    if (root.value(formatKey).toString() != formatName)
        return Failure(QStringLiteral("The clipboard holds no copied items."));
    // Only the exact version passes; lower and higher ones are refused.
    if (root.value(versionKey).toInteger() != formatVersion)
        return Failure(QStringLiteral("The copied items come from an unknown version of the program."));
    Decoder decoder{limits};
    return decoder.node(root.value(rootKey), 1);
}

RebuiltItems createItem(const SerializedItem &node, Revision &revision, ObjectContext &context,
                        const PastedImageWriter &writeImage, const std::optional<QString> &revisionId)
{
    RebuiltItems rebuilt;
    rebuilt.item = rebuild(node, revision, context, writeImage, revisionId, rebuilt.problems);
    // Runs once on the top item, after the whole subtree has been put together.
    rebuilt.item->repair();
    return rebuilt;
}
