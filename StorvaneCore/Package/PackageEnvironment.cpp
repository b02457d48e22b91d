#include "Package/PackageEnvironment.h"

#include "Package/FileOperations.h"

namespace {

PackageEnvironment &currentEnvironment()
{
    static PackageEnvironment environment;
    return environment;
}

} // namespace

PackageDatabase::~PackageDatabase() = default;
PackageDispatcher::~PackageDispatcher() = default;
PackageChunkUndo::~PackageChunkUndo() = default;
PackageBackgroundTasks::~PackageBackgroundTasks() = default;

PackageEnvironment PackageEnvironment::current()
{
    PackageEnvironment environment = currentEnvironment();
    if (!environment.fileOperations)
        environment.fileOperations = FileOperations::system();
    return environment;
}

void PackageEnvironment::setCurrent(PackageEnvironment environment)
{
    currentEnvironment() = std::move(environment);
}
