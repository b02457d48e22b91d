/*
 * Gathers asset names by passing what Media, Image and Card objects hold through one filter into
 * one set, so a name shared by several objects appears once.
 */
#include "Package/DocumentAssetNames.h"

#include "Model/Card.h"
#include "Model/Image.h"
#include "Model/Media.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageDatabase.h"
#include "Package/PackageLocations.h"

QSet<QString> documentAssetNames(const ObjectContext &context)
{
    QSet<QString> names;
    const auto add = [&names](const QString &name) {
        if (PackageLocations::isBareAssetName(name))
            names << name;
    };
    for (const Media *media : context.fetch(Media::fetchRequest()))
        add(media->path());
    for (const Image *image : context.fetch(Image::fetchRequest()))
        add(image->url());
    for (const Card *card : context.fetch(Card::fetchRequest()))
        add(card->imagePath());
    return names;
}

std::optional<QSet<QString>> documentAssetNamesInUse(PackageDatabase &database)
{
    // No value means the names are unknown; an empty set means that the store names no asset.
    if (!database.objectContext())
        return std::nullopt;
    return documentAssetNames(*database.objectContext());
}
