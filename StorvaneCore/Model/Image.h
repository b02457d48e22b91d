#pragma once

#include "Model/BaseItem.h"

#include <functional>
#include <optional>
#include <vector>

class ObjectContext;
class QImage;

// The picture of a figure, a file in the package's assets.
class Image : public BaseItem
{
    STORVANE_ENTITY(Image, BaseItem)
public:
    // The file name of the picture inside the package's assets folder.
    STORVANE_ATTRIBUTE(QString, url, setUrl)

    // Where the open package keeps the asset of that name (the package manager's assets lookup); none for
    // a name that is not a bare file name or when the package has no place for it.
    using AssetsUrl = std::function<std::optional<QString>(const QString &file)>;

    ItemType type() const override { return ItemType::image; }
    // Removes the image at once, whatever the selection; its file stays in the assets.
    void destroy(const ItemSelection &selection) override;

    // The picture read from the package through the asset reader, one point per pixel whatever
    // resolution the file declares. The picture "Empty" when the file cannot be read (missing, unreadable,
    // no `url`, a name the package does not resolve, a link, no regular file, past the asset reader's
    // size); none for data that is no picture, a damaged one, or one beyond the decoding limits of the
    // image adapter. Reads synchronously.
    std::optional<QImage> nsImage(const AssetsUrl &assetsUrl) const;
    // Every image item of the store: all revisions, linked into a tree or not.
    static std::vector<Image *> allImages(const ObjectContext &moc);
    // The picture shown for an image whose file cannot be read.
    static QImage emptyImage();
};
