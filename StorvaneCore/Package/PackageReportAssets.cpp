/*
 * Turns asset file names into URLs by asking the package manager's assets object.
 */
#include "Package/PackageReportAssets.h"

#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"

PackageReportAssets::PackageReportAssets(PackageManager &packageManager)
    : m_assets(packageManager.assets())
{
}

std::optional<QString> PackageReportAssets::assetsUrl(const QString &file) const
{
    // A missing result is passed on as none.
    return m_assets.assetsUrl(file);
}
