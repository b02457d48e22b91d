/*
 * Supplies the picture for a sociogram node, giving none when the node has no character or the
 * controller has no package manager.
 */
#include "Components/Sociogram/CharacterLabViewController.h"

#include "EditorView/EntityPictures.h"
#include "Model/Charakter.h"
#include "Model/SociogramNode.h"

std::optional<QImage> CharacterLabViewController::imageFor(const SociogramNode &node)
{
    const Charakter *charakter = node.charakter();
    if (!charakter || !m_packageManager)
        return std::nullopt;
    return EntityPictures::picture(*charakter, *m_packageManager, CacheVersion::normal);
}
