#include "Package/PackageRegistry.h"

#include "Package/PackageManager.h"

#include <algorithm>

PackageRegistry &PackageRegistry::shared()
{
    // Never destroyed: a package still open when the program ends must not be torn down after the
    // document objects it refers to (undo manager, dispatcher) are gone. Its lock and working copy are
    // left for the next start, as after a crash.
    static PackageRegistry *registry = new PackageRegistry;
    return *registry;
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
