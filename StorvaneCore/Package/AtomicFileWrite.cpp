#include "Package/AtomicFileWrite.h"

#include "Foundation/Uuid.h"
#include "Package/FileOperations.h"

#include <QFileInfo>

PackageStatus writeFileAtomically(FileOperations &files, const QString &target, const QByteArray &bytes)
{
    const QFileInfo info(target);
    const QString folder = info.path();
    // Hidden and unique, in the same folder so that the rename stays on one file system; the target's name
    // is cut short so that a long one still leaves room for the rest within the file system's limit.
    const QString temporary = folder + QStringLiteral("/.") + info.fileName().left(64) + u'.' + newUuidString()
                              + QStringLiteral(".partial");
    if (auto written = files.writeFile(temporary, bytes); !written.ok())
        return written; // writeFile leaves nothing behind
    if (auto synced = files.syncFile(temporary); !synced.ok()) {
        (void)files.removeFile(temporary);
        return synced;
    }
    if (auto renamed = files.rename(temporary, target); !renamed.ok()) {
        (void)files.removeFile(temporary);
        return renamed;
    }
    return files.syncDirectory(folder);
}
