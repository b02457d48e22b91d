#pragma once

#include "Model/Revisionable.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class ArcBeat;
class BaseItem;
class Card;
class CharakterMedia;
class Dialogue;
class GenericTable;
class ObjectContext;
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
    // A new character of the revision, named by the unnamed-character text, with empty details and its
    // two key/value tables; none when the revision has no context.
    static Charakter *create(Revision *revision);
    // True only for a present, empty name.
    bool emptyString() const;
    // Every character of the revision, sorted by `fullname`; empty without context.
    static std::vector<Charakter *> find(Revision *revision);
    // Every character of every revision of the context, sorted by `fullname`.
    static std::vector<Charakter *> find(const ObjectContext &context);
    // The first character, in `fullname` order, whose name as stored begins with `prefix` (case-sensitive;
    // no name reads as empty); none when no name does.
    static Charakter *findByPrefix(Revision *revision, const QString &prefix);
    static Charakter *find(Revision *revision, const QString &uniqueId);
    // The characters of the cues of the scene that holds `item`, in cue order, repeats included.
    static std::vector<Charakter *> findInside(BaseItem *item);
    // `canonized` of every character of the revision, sorted; `objectContext` is not consulted.
    static QStringList allShortnamesCanonized(const ObjectContext &objectContext, Revision *revision);
    // `name` upper-cased; "?" without name.
    QString canonized() const;
    // The cue's whole text, extension included, upper-cased, names a character of the revision; a cue
    // without text counts as naming one. `objectContext` is not consulted.
    static bool anyCharacterContains(const Persona &persona, const ObjectContext &objectContext,
                                     Revision *revision);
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
    // The cue's name part is this character's (extensions aside).
    bool equals(const Persona &persona) const;
    // The arc beats, oldest first.
    std::vector<ArcBeat *> arcBeatsAsArray() const;
    // The pictures by `order`, the main picture first.
    std::vector<CharakterMedia *> mediaAsArray() const;
    // Renumbers the pictures 0, 1, 2 ... in their order, closing gaps.
    void orderMedia();

    // Statistics over the item tree of the character's revision; 0 or empty without revision or context.
    // A cue of the character is a Persona whose `charakter` is this very object.

    // The scenes the character speaks in (a run of cues in one scene counts once), plus the scenes that
    // name it in their own or their items' book links.
    int numberOfScenesOrSections() const;
    // The acts that name the character in their own or their items' book links.
    int numberOfChapters() const;
    // The scenes and the items inside scenes that name the character in their book links, in tree order.
    std::vector<BaseItem *> sectionsAsArray() const;
    // The scenes of the tree in which the character is present without speaking.
    int numberOfNonSpeakingScenes() const;
    // The scenes that hold a cue of the character or an item naming it in its book links; cue scenes
    // first, each scene once.
    std::vector<Scene *> scenes() const;
    // The dialogue paragraphs of the speeches the character's attached cues open in `scene`.
    std::vector<Dialogue *> dialogsIn(Scene *scene) const;
    // The character's cues in the tree.
    int numberOfDialogs() const;
    // The sociograms of the revision that show the character.
    int numberOfSociograms() const;

    // `name`, or the unnamed-character text without name.
    QString description() const;

private:
    // The root of the revision's tree; none without revision or context.
    BaseItem *treeRoot() const;
};
