#pragma once

#include <QString>

// The core framework's bundle identifier; its resources are found by it, not by where the code lies.
inline const QString coreFrameworkBundleIdentifier = QStringLiteral("com.corlansoftware.StorvaneCore");

// The version of the core library, for the about box and the log.
QString coreFrameworkVersion();
