#pragma once

#include "Model/BaseItem.h"

#include <QHash>

#include <optional>
#include <vector>

class Charakter;

// A character cue: the name of the character who speaks, tied to its Charakter.
class Persona : public BaseItem
{
    STORVANE_ENTITY(Persona, BaseItem)
public:
    STORVANE_TO_ONE(Charakter, charakter, setCharakter)

    ItemType type() const override { return ItemType::persona; }
    bool staysInsideStatement() const override { return true; }
    // Deletes the character with its last cue when the character holds nothing but its name.
    void beforeDestroy() override;

    // A cue text split into the name (before the first "(") and the extension, both upper-cased and
    // trimmed; an extension that is empty after trimming is absent.
    struct CueName
    {
        QString name;
        std::optional<QString> extension;
    };
    static CueName trimmedName(const std::optional<QString> &text);
    // The cue's name part equals the character's.
    bool matches(const Charakter &charakter) const;
    // Names the character after the cue's name part.
    void copyName(Charakter &charakter) const;
    // Rewrites the cue with the character's name, keeping its extension, unless it already matches.
    void updateFromCharacter(Charakter *c);
    // Ties the cue to the character of its name: the one in `charakterForString`, a renamed one when the
    // cue was the character's only cue, else a new one (which is added to the dictionary).
    void buildCharakter(QHash<QString, Charakter *> &charakterForString);
    bool isOne(const std::vector<Charakter *> &charakters) const;
};
