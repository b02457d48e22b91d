/*
 * Fixes the application's identity in Qt, then installs font substitution.
 */
#include "Shell/Document/Application.h"

#include "Gui/FontSubstitution.h"

#include <QCoreApplication>

void prepareApplication(QCoreApplication &app)
{
    // QStandardPaths puts this name in per-application folders; changing it leaves existing files
    // behind.
    app.setApplicationName(QStringLiteral("Storvane"));
    app.setOrganizationDomain(QStringLiteral("corlan.com"));
    FontSubstitution::install();
}
