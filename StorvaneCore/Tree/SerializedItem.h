#pragma once

#include "Foundation/Result.h"
#include "Text/AttributedString.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class BaseItem;
class ObjectContext;
class Revision;

// The limits on a clipboard item tree read from outside: the archive's bytes, the nesting of items, the
// number of nodes. Pictures decode under the image adapter's limits.
struct SerializedItemLimits
{
    qsizetype maximumBytes = 64 * 1024 * 1024;
    int maximumDepth = 64;
    int maximumNodes = 200'000;
};

// One copied item of the clipboard item tree: the name of its item class, the copied part of its text,
// the picture of an image item, and its copied children in document order.
struct SerializedItem
{
    QString type;
    std::vector<SerializedItem> items;
    std::optional<AttributedString> attributedString;
    std::optional<QImage> image;

    SerializedItem(QString type, std::vector<SerializedItem> items, std::optional<AttributedString> attributedString,
                   std::optional<QImage> image);

    // The nodes of the subtree: 1 plus the counts of the children.
    int count() const;

    // The tree as a keyed archive of our own, versioned format.
    QByteArray archived() const;
    // Reads a tree written by archived(). Clipboard bytes are outside input: an archive of another format
    // or version, a truncated or damaged one, one past the limits, a type that names no item class, a
    // picture on a node that is no image item or one that does not decode answers a failure; custom text
    // attributes other than the revision mark are dropped.
    static Result<SerializedItem, Failure> unarchived(const QByteArray &bytes, const SerializedItemLimits &limits = {});
};

// Writes a pasted picture as a new asset; answers its file name, or a failure when it cannot be written
// (no file is left then).
using PastedImageWriter = std::function<Result<QString, Failure>(const QImage &image)>;

// What a rebuilt tree gives: its top item (detached, repaired) and what could not be carried over.
struct RebuiltItems
{
    BaseItem *item = nullptr;
    QStringList problems; // for the user, one line each
};

// Rebuilds the subtree as new items of the revision, in pre-order, each of its kind's default template
// item. A "Revision" mark naming no revision of this document is dropped, or, with `revisionId` (the
// revision is in revision mode), re-tagged with it. A picture whose file cannot be written leaves its
// image item without url, and the problem is reported.
RebuiltItems createItem(const SerializedItem &node, Revision &revision, ObjectContext &context,
                        const PastedImageWriter &writeImage, const std::optional<QString> &revisionId);
