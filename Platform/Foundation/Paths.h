#pragma once

#include <QString>

// The application's folders. Each is created on demand; our own folders get private permissions
// (owner only). Tests point each one somewhere else with setOverride.
namespace Paths {

enum class Location {
    Logs,            // log files
    ApplicationData, // the application's own data (downloaded manual, preferences of our own)
    WorkingCopies,   // working copies of open packages
    Caches,          // report pictures and other things that can be made again
    Documents,       // the user's documents (not ours: created if missing, permissions untouched)
};

// The folder's absolute path, created if missing. Empty when it cannot be created.
QString path(Location location);

void setOverride(Location location, const QString &path);
void clearOverrides();

} // namespace Paths
