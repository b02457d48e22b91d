#pragma once

#include <QString>

// The help framework's identity; the manual viewer itself lives beside this file.
inline const QString corlanHelpBundleIdentifier = QStringLiteral("com.corlansoftware.CorlanHelp");
