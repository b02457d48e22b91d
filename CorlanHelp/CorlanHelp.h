#pragma once

#include <QString>

// The help framework's identity; the manual viewer (CQMacHelpViewerController) and the progress window
// (CQMacHelpProgressController) live beside this file.
inline const QString corlanHelpBundleIdentifier = QStringLiteral("com.corlansoftware.CorlanHelp");
