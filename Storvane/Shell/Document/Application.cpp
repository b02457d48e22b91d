#include "Shell/Document/Application.h"

#include "Gui/FontSubstitution.h"
#include "Kit/Lists/ImageCacheStore.h"

#include <QCoreApplication>

void prepareApplication(QCoreApplication &app)
{
    app.setApplicationName(QStringLiteral("Storvane"));
    app.setOrganizationDomain(QStringLiteral("corlan.com"));
    FontSubstitution::install();
    // The pictures of every document window, kept for the life of the process.
    static ImageCacheStore images;
    ImageCache::setShared(&images);
}
