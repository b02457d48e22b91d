#pragma once

#include "Model/BaseItem.h"

// The picture of a figure, a file in the package's assets.
class Image : public BaseItem
{
    STORVANE_ENTITY(Image, BaseItem)
public:
    // The file name of the picture inside the package's assets folder.
    STORVANE_ATTRIBUTE(QString, url, setUrl)

    ItemType type() const override { return ItemType::image; }
    // Removes the image at once, whatever the selection; its file stays in the assets.
    void destroy(const ItemSelection &selection) override;
};
