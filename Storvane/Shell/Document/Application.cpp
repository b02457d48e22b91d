#include "Shell/Document/Application.h"

#include "Gui/FontSubstitution.h"
#include "Kit/Lists/ImageCacheStore.h"

#include <QCoreApplication>

#include <malloc.h>

void prepareApplication(QCoreApplication &app)
{
    app.setApplicationName(QStringLiteral("Storvane"));
    app.setOrganizationDomain(QStringLiteral("corlan.com"));
    FontSubstitution::install();
    // The pictures of every document window, kept for the life of the process.
    static ImageCacheStore images;
    ImageCache::setShared(&images);
}

void prepareProcessMemory()
{
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
}
