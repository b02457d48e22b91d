#pragma once

#include "Model/Revisionable.h"

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

class ArcBeat;
class BaseItem;
class Card;
class CharakterMedia;
class GenericTable;
class Persona;
class Props;
class Revision;
class Scene;
class SociogramNode;

// A character of the story. Name-based operations compare upper-cased forms of `name`.
class Charakter : public Revisionable
{
    STORVANE_ENTITY(Charakter, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, name, setName)
    STORVANE_ATTRIBUTE(QString, actor, setActor)
    STORVANE_ATTRIBUTE(QString, details, setDetails)
    STORVANE_TO_MANY(Persona, personas, addToPersonas, removeFromPersonas)
    STORVANE_TO_MANY(ArcBeat, arcbeats, addToArcbeats, removeFromArcbeats)
    STORVANE_TO_MANY(CharakterMedia, media, addToMedia, removeFromMedia)
    STORVANE_TO_ONE(GenericTable, attributes, setAttributes)
    STORVANE_TO_ONE(GenericTable, facts, setFacts)
    STORVANE_TO_MANY(Props, props, addToProps, removeFromProps)
    STORVANE_TO_MANY(Card, cards, addToCards, removeFromCards)
    STORVANE_TO_MANY(SociogramNode, socioNodes, addToSocioNodes, removeFromSocioNodes)
    STORVANE_TO_MANY(Scene, nonSpeakingInScene, addToNonSpeakingInScene, removeFromNonSpeakingInScene)
    STORVANE_TO_MANY(BaseItem, baseItem, addToBaseItem, removeFromBaseItem)
    STORVANE_TO_ONE(Revision, highlightedInRevision, setHighlightedInRevision)

    // `name` upper-cased without line feeds; empty without name. The order of every character list.
    QString fullname() const;
    // Completion candidates for a typed cue prefix: what to append, and the character it leads to. The
    // characters speaking in `scene` come first; each text is offered once.
    static std::vector<std::pair<QString, Charakter *>> smartNameCompletition(BaseItem *scene, Revision *revision,
                                                                              const QString &prefix, int angryness);
    // True only for a present, empty name.
    bool emptyString() const;
    // Every character of the revision, sorted by `fullname`; empty without context.
    static std::vector<Charakter *> find(Revision *revision);
    static Charakter *find(Revision *revision, const QString &uniqueId);
    // The characters of the cues of the scene that holds `item`, in cue order, repeats included.
    static std::vector<Charakter *> findInside(BaseItem *item);
    // `name` upper-cased; "?" without name.
    QString canonized() const;
    // Rewrites every cue of the character below `root` after its name changed.
    static void rebuildPersonas(BaseItem *root, Charakter *charakter);
    // An empty cue text, or one equal to the upper-cased name of a character of the revision.
    static bool anyCharakterContains(const QString &personaNamed, Revision *revision);
    // No details, no arc beats and at most one cue.
    bool empty() const;
    // `empty`, and nothing else is kept on the character either: no actor, pictures, attribute or fact
    // values, props, cards, sociogram nodes, non-speaking scenes or book links. Only such a character is
    // deleted when its last cue goes, so that no work on it is lost with a cue.
    bool holdsNothingButItsName() const;
    // Upper-cased name to character; the later of two equal names wins.
    static QHash<QString, Charakter *> lookupTable(Revision *revision);
    // The search filter: the name, the actor, the description, a value of the attributes or facts table or
    // a picture's caption holds every word of the search string. An empty search matches.
    bool matches(const QString &searchString) const;
    // The pictures by `order`, the main picture first.
    std::vector<CharakterMedia *> mediaAsArray() const;
    // `name`, or the unnamed-character text without name.
    QString description() const;
};
