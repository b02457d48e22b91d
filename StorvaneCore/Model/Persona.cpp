/*
 * Ties character cues to their characters by name, in both directions. Every comparison goes
 * through trimmedName(), so case and a bracketed extension never decide a match. buildCharakter()
 * leads from the cue's text to a character, using a dictionary that the caller passes along from
 * cue to cue, and updateFromCharacter() leads from a renamed character back to the text. A
 * character that holds nothing but its name goes when its last cue leaves it.
 */
#include "Model/Persona.h"

#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/DocumentModel.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"

#include <algorithm>

static void describePersona(EntityBuilder &entity)
{
    entity.toOne("charakter", "Charakter", "personas");
}
STORVANE_DEFINE_ENTITY(Persona, "Persona", describePersona)
STORVANE_REGISTER_ENTITY(documentModelName, Persona)

Persona::CueName Persona::trimmedName(const std::optional<QString> &text)
{
    if (!text)
        return {};
    const QString upper = text->toUpper();
    const qsizetype opening = upper.indexOf(QLatin1Char('('));
    CueName result;
    // "Guard (off)" gives the name "GUARD" and the extension "(OFF)"; a text that starts with "("
    // gives an empty name.
    result.name = (opening < 0 ? upper : upper.left(opening)).trimmed();
    if (opening >= 0) {
        const QString extension = upper.mid(opening).trimmed();
        if (!extension.isEmpty())
            result.extension = extension;
    }
    return result;
}

bool Persona::matches(const Charakter &charakter) const
{
    return trimmedName(textString()).name == trimmedName(charakter.fullname()).name;
}

void Persona::copyName(Charakter &charakter) const
{
    charakter.setName(trimmedName(textString()).name);
}

bool Persona::isOne(const std::vector<Charakter *> &charakters) const
{
    return std::any_of(charakters.begin(), charakters.end(), [this](Charakter *c) { return c && matches(*c); });
}

void Persona::updateFromCharacter(Charakter *c)
{
    // Cues of other characters are turned away here, so a caller may offer every cue it meets.
    if (!c || charakter() != c || !text())
        return;
    QString rewritten = c->fullname();
    // With the character renamed to "Keeper", the cue "GUARD (OFF)" becomes "Keeper (OFF)".
    if (const std::optional<QString> extension = trimmedName(textString()).extension)
        rewritten += QLatin1Char(' ') + *extension;
    if (matches(*c))
        return;
    text()->replace(rewritten, std::nullopt, std::nullopt, revision() ? revision()->revisionId() : std::nullopt);
}

void Persona::buildCharakter(QHash<QString, Charakter *> &charakterForString)
{
    if (!revision())
        return;
    const QString name = trimmedName(textString()).name;
    // A cue without a name (a fresh cue, a column of a dual dialogue not yet filled) names nobody: it
    // neither makes a nameless character nor renames its character to nothing.
    if (name.isEmpty())
        return;
    Charakter *current = charakter();
    if (Charakter *found = charakterForString.value(name)) {
        if (current == found)
            return;
        // The cue must move before the old character's cues are counted below, or it would still
        // count as one of them.
        setCharakter(found);
        if (current && current->holdsNothingButItsName() && current->personas().isEmpty()) {
            // The entry goes before the character does, so that no later cue is given a deleted
            // object.
            charakterForString.remove(charakterForString.key(current));
            current->deleteFromContext();
        }
        return;
    }
    // A sole cue with an unknown name means a rename: the character keeps its other data.
    if (current && current->personas().size() == 1) {
        copyName(*current);
        return;
    }
    if (!context()) {
        charakterForString.remove(name);
        return;
    }
    Charakter *made = newCharakter(*context(), revision());
    setCharakter(made);
    copyName(*made);
    // The next cue of the same name finds this character instead of making a second one.
    charakterForString.insert(name, made);
}

void Persona::beforeDestroy()
{
    Charakter *c = charakter();
    // A character that holds more than its name is kept, even when no cue is left.
    if (!c || !context() || !c->holdsNothingButItsName())
        return;
    // This cue is the character's last: it goes with it.
    if (c->personas().size() <= 1)
        c->deleteFromContext();
}
