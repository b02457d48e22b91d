#pragma once

#include "Model/AssetLocator.h"

class PackageAssets;
class PackageManager;

// The reports' view of an open package's assets: the working copy's file when the document added it
// since the last save, else the package's own. Lives no longer than the package manager it reads.
class PackageAssetLocator final : public AssetLocator
{
public:
    explicit PackageAssetLocator(PackageManager &packageManager);

    std::optional<QString> assetsUrl(const QString &file) const override;

private:
    const PackageAssets &m_assets;
};
