#pragma once

#include "Model/Revisionable.h"

#include <QString>

#include <vector>

class BaseItem;
class Card;
class Charakter;
class PropsLink;
class PropsMedia;
class PropsScenes;
class Revision;
class Scene;

// A prop. `state`: 0 new, 1 old, 2 broken.
class Props : public Revisionable
{
    STORVANE_ENTITY(Props, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, name, setName)
    STORVANE_ATTRIBUTE(QString, details, setDetails)
    STORVANE_ATTRIBUTE(qint64, state, setState)
    STORVANE_ATTRIBUTE(bool, provided, setProvided)
    STORVANE_TO_ONE(Charakter, charakter, setCharakter)
    STORVANE_TO_MANY(PropsMedia, media, addToMedia, removeFromMedia)
    STORVANE_TO_MANY(PropsLink, propsLinks, addToPropsLinks, removeFromPropsLinks)
    STORVANE_TO_MANY(PropsScenes, scenes, addToScenes, removeFromScenes)
    STORVANE_TO_MANY(Card, cards, addToCards, removeFromCards)
    STORVANE_TO_MANY(BaseItem, baseItem, addToBaseItem, removeFromBaseItem)

    // The search filter: name, details, the owner's search, the state word, the
    // acquired word and the picture captions. An empty search matches.
    virtual bool matches(const QString &searchString) const;
    static Props *find(const Revision &revision, const QString &uniqueId);
    // The localized word of `state`; a state outside 0 to 2 reads as new.
    virtual QString stateText() const;
    // Every prop of the revision by name (case-sensitive; no name counts as ""); empty without context.
    static std::vector<Props *> find(const Revision &revision);
    virtual std::vector<PropsMedia *> mediaAsArray() const;
    virtual std::vector<PropsLink *> propsLinksAsArray() const;
    virtual std::vector<PropsScenes *> propsScenesAsArray() const;
    virtual bool contains(const Scene *scene) const;
    // A new unnamed prop of the revision; none when the revision has no context.
    static Props *create(Revision &revision);
    // Renumbers the pictures 0, 1, 2 ... in their order.
    virtual void orderMedia();
    // "PROP " + the name ("-" for none) + the object's address.
    QString description() const;
};
