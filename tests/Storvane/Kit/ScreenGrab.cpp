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
    return widget.grab().save(file, "PNG") ? file : QString();
}
