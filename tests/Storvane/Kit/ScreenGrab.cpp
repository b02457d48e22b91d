#include "ScreenGrab.h"

#include "StorvaneTestPaths.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

QString saveScreen(QWidget &widget, const QString &name)
{
    const QDir folder(STORVANE_SCREENS_DIR);
    if (!folder.mkpath(QStringLiteral(".")))
        return {};
    const QString file = folder.filePath(name + QStringLiteral(".png"));
    // PNG is lossless at every setting: 80 asks zlib for its fastest level, a quarter quicker than the
    // default for files a few percent larger (saving screens is a tenth of some widget tests' time).
    return widget.grab().save(file, "PNG", 80) ? file : QString();
}
