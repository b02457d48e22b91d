/*
 * Walks the tree from a root item and has each cue take over the character's changed name.
 */
#include "Model/PersonaSync.h"

#include "Model/BaseItem.h"
#include "Model/Persona.h"

void PersonaSync::rebuildPersonas(BaseItem *root, Charakter *charakter)
{
    if (!root)
        return;
    root->forSelfAndEachDescendant([charakter](BaseItem &each) {
        if (auto *persona = dynamic_cast<Persona *>(&each))
            persona->updateFromCharacter(charakter);
    });
}
