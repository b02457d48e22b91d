#pragma once

#include <QString>

#include <optional>

class QWidget;

// Asks where a document is saved: a save dialog in `folder` (the user's documents when empty) with
// "<name>.storvane" proposed. A name typed without the ".storvane" ending gets it, so that what is saved is
// a package the application opens again, and the dialog asks before replacing a package of that name.
// None when the user cancels.
std::optional<QString> chooseDocumentSaveLocation(QWidget *parent, const QString &name, const QString &folder);
