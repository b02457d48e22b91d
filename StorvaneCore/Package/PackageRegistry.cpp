#include "Package/PackageRegistry.h"

#include "Package/PackageManager.h"

#include <algorithm>

PackageRegistry &PackageRegistry::shared()
{
    static PackageRegistry registry;
    return registry;
}

std::shared_ptr<PackageManager> PackageRegistry::find(const QString &canonicalPath) const
{
    for (const auto &instance : m_instances)
        if (instance->url() && *instance->url() == canonicalPath)
            return instance;
    return nullptr;
}

void PackageRegistry::add(std::shared_ptr<PackageManager> packageManager)
{
    m_instances.push_back(std::move(packageManager));
}

std::shared_ptr<PackageManager> PackageRegistry::remove(const PackageManager *packageManager)
{
    const auto it = std::find_if(m_instances.begin(), m_instances.end(),
                                 [&](const auto &instance) { return instance.get() == packageManager; });
    if (it == m_instances.end())
        return nullptr;
    auto removed = std::move(*it);
    m_instances.erase(it);
    return removed;
}
