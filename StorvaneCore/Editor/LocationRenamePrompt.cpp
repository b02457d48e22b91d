#include "Editor/LocationRenamePrompt.h"

#include "Services/Localization.h"

LocationRenamePrompt::~LocationRenamePrompt() = default;

QString LocationRenameQuestion::messageText() const
{
    return loc(LocalizedString::RENAME_SCENE_TITLE);
}

QString LocationRenameQuestion::informativeText() const
{
    // The replacements in this order, each over the result of the one before.
    return loc(LocalizedString::RENAME_SCENE)
        .replace(QStringLiteral("%1"), fullName)
        .replace(QStringLiteral("%2"), newName)
        .replace(QStringLiteral("%3"), QString::number(ocurrences));
}

QString LocationRenameQuestion::renameText() const
{
    return loc(LocalizedString::RENAME_SCENE_RENAME);
}

QString LocationRenameQuestion::createNewText() const
{
    return loc(LocalizedString::RENAME_SCENE_CREATE_NEW).replace(QLatin1Char('%'), newName);
}
