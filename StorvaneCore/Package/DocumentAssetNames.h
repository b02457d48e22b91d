#pragma once

#include <QSet>
#include <QString>

#include <optional>

class ObjectContext;
class PackageDatabase;

// Every asset name that the objects of a document's store name, in every revision: the pictures of
// characters, locations and props (Media.path), of figures (Image.url) and of cards (Card.imagePath).
// Only bare names count (see PackageLocations::isBareAssetName); others name no asset.
QSet<QString> documentAssetNames(const ObjectContext &context);
// The same for the package's store; none for a store without a context.
std::optional<QSet<QString>> documentAssetNamesInUse(PackageDatabase &database);
