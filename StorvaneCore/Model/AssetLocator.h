#pragma once

#include <QString>

#include <optional>

// Where the open package keeps its asset files: what the model and the reports read of the package.
class AssetLocator
{
public:
    virtual ~AssetLocator() = default;

    // The local path of the asset of that name (whether the file exists or not); none for a name that
    // is not a bare file name, or when the package has no place for it.
    virtual std::optional<QString> assetsUrl(const QString &file) const = 0;
};
