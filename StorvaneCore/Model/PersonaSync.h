#pragma once

class BaseItem;
class Charakter;

// Keeps the cues (Persona) of a document in step with their characters.
class PersonaSync
{
public:
    // Rewrites every cue of the character below `root` after its name changed; nothing without root.
    static void rebuildPersonas(BaseItem *root, Charakter *charakter);

    PersonaSync() = delete;
};
