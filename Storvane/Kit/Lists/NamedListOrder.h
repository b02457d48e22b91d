#pragma once

#include <QString>

// The order of the lists of named story-bible objects (props, characters): by their names in upper case,
// and among equal names the older first. `Named` has createdAt().
template <class Named>
bool isListedBefore(const Named &element, const QString &name, const Named &than, const QString &thanName)
{
    const QString mine = name.toUpper();
    const QString theirs = thanName.toUpper();
    if (mine != theirs)
        return mine < theirs;
    return element.createdAt() < than.createdAt();
}
