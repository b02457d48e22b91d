#pragma once

#include <QString>

#include <memory>
#include <vector>

class PackageManager;

// The open packages of the process, in registration order: one shared package manager per package,
// found by the package's canonical path, so that two spellings of one package (a trailing "/", a link)
// reach the same instance. It holds its entries until their last user closes them. Main thread only.
class PackageRegistry
{
public:
    static PackageRegistry &shared();

    // The first registered instance whose package is at that canonical path.
    std::shared_ptr<PackageManager> find(const QString &canonicalPath) const;
    void add(std::shared_ptr<PackageManager> packageManager);
    // Answers the removed entry, so that the caller can keep it alive while it finishes.
    std::shared_ptr<PackageManager> remove(const PackageManager *packageManager);
    const std::vector<std::shared_ptr<PackageManager>> &instances() const { return m_instances; }

private:
    std::vector<std::shared_ptr<PackageManager>> m_instances;
};
