#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

// Saves what the widget shows as <name>.png in the build's screens folder, for a person to look at.
// Answers the file written, or an empty string when it could not be written.
inline QString saveScreen(QWidget &widget, const QString &name)
{
    const QDir folder(QStringLiteral(STORVANE_SCREENS_DIR));
    if (!folder.mkpath(QStringLiteral(".")))
        return {};
    const QString file = folder.filePath(name + QStringLiteral(".png"));
    return widget.grab().save(file, "PNG") ? file : QString();
}
