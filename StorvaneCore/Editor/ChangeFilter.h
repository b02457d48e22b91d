#pragma once

#include <QHash>
#include <QSet>
#include <QStringList>

#include <vector>

class BaseItem;
class Card;
class Charakter;
class Geometry;
class IntExt;
class ManagedObject;
class Media;
class Page;
class Persona;
class Revision;
class Statement;

// A set that remembers the order in which its members joined; walks follow that order.
template<class T>
class InsertionOrderedSet
{
public:
    bool insert(T *member)
    {
        if (m_members.contains(member))
            return false;
        m_members.insert(member);
        m_order.push_back(member);
        return true;
    }
    bool contains(const T *member) const { return m_members.contains(member); }
    std::size_t size() const { return m_order.size(); }
    bool empty() const { return m_order.empty(); }
    typename std::vector<T *>::const_iterator begin() const { return m_order.begin(); }
    typename std::vector<T *>::const_iterator end() const { return m_order.end(); }
    const std::vector<T *> &members() const { return m_order; }

private:
    QSet<const T *> m_members;
    std::vector<T *> m_order;
};

// How one object of a change reached the filter.
enum class ExtractType { inserted, updated, deleted };

// The first step of the "Main" observer: one object-store change reduced to the sets and flags that the
// later steps act on (which proxies to create, re-link or drop, which items to spell, which pages,
// characters, cue names, dialogue blocks and headings were touched, and whether every page must be
// redisplayed or every paragraph measured again). The three flags rebuildMoreSize, redisplayWholeDoc and
// repaintEverything, once raised by an object, stay raised for the rest of the change.
class ChangeFilter
{
public:
    using ChangedKeys = QHash<const ManagedObject *, QStringList>;

    // Forgets the previous change.
    void prepareFilters();
    // Classifies the inserted, then the updated, then the deleted objects.
    void filter(const std::vector<ManagedObject *> &inserted, const std::vector<ManagedObject *> &updated,
                const std::vector<ManagedObject *> &deleted, const ChangedKeys &changes);

    Revision *destroyedRevision = nullptr;
    bool insertedPersonas = false;
    Geometry *changedGeometry = nullptr;
    bool rebuildMoreSize = false;
    bool redisplayWholeDoc = false;
    bool repaintEverything = false;
    InsertionOrderedSet<BaseItem> toSpell;
    InsertionOrderedSet<Charakter> interestingCharakters;
    // Those of them this change inserted: a character copied into a new revision comes with its cues as
    // they stand, and one made for a cue already bears its name.
    InsertionOrderedSet<Charakter> insertedCharakters;
    InsertionOrderedSet<Persona> interestingPersonas;
    InsertionOrderedSet<IntExt> updatedIntExts;
    InsertionOrderedSet<Statement> updatedStatements;
    InsertionOrderedSet<Card> modifiedCards;
    InsertionOrderedSet<Media> modifiedMedia;
    std::vector<Page *> modifiedPages;
    // A page was locked or unlocked, or a locked page came or went (an undo or a redo of a lock).
    bool pageLocksChanged = false;
    InsertionOrderedSet<BaseItem> creations;
    InsertionOrderedSet<BaseItem> deletions;
    InsertionOrderedSet<BaseItem> updates;

private:
    void filter(ExtractType type, ManagedObject &object);
    void addStatementOf(ManagedObject &object);
    void bookProxies(ExtractType type, ManagedObject &object);

    const ChangedKeys *m_changes = nullptr;
    // The change consists of inserting exactly one sociogram or idea collection.
    bool m_onlyANewBoard = false;
    // Items booked into `creations` with every sibling after them.
    QSet<const BaseItem *> m_followersBooked;
};
