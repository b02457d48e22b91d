/*
 * Answers an asset lookup by passing it to the package manager's PackageAssets, which it holds by
 * reference.
 */
#include "Package/PackageAssetLocator.h"

#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"

PackageAssetLocator::PackageAssetLocator(PackageManager &packageManager)
    : m_assets(packageManager.assets())
{
}

std::optional<QString> PackageAssetLocator::assetsUrl(const QString &file) const
{
    return m_assets.assetsUrl(file);
}
