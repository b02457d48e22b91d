#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

// Saves what the widget shows as <name>.png in the build's screens folder, for a person to look at.
// Answers the file written, or an empty string when it could not be written.
QString saveScreen(QWidget &widget, const QString &name);
