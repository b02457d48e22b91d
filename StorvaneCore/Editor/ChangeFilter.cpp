#include "Editor/ChangeFilter.h"

#include "Model/BaseItem.h"
#include "Model/Card.h"
#include "Model/Charakter.h"
#include "Model/Geometry.h"
#include "Model/IdeaCollection.h"
#include "Model/IntExt.h"
#include "Model/Media.h"
#include "Model/Note.h"
#include "Model/Page.h"
#include "Model/PageFooter.h"
#include "Model/PageHeader.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Sociogram.h"
#include "Model/Statement.h"
#include "Model/Text.h"

#include <algorithm>

namespace {

template<class T>
T *as(ManagedObject &object)
{
    return dynamic_cast<T *>(&object);
}

void addSubtree(InsertionOrderedSet<BaseItem> &set, BaseItem *item)
{
    if (item)
        item->forSelfAndEachDescendant([&set](BaseItem &each) { set.insert(&each); });
}

// The item a text belongs to: its parent; none for a text without one.
BaseItem *targetOf(ManagedObject &object)
{
    if (Text *text = as<Text>(object))
        return text->parent();
    return as<BaseItem>(object);
}

// The changed keys are known and all of them are `key` (gathering may have repeated it).
bool onlyKey(const QStringList &keys, QStringView key)
{
    return !keys.isEmpty() && std::all_of(keys.begin(), keys.end(), [key](const QString &each) { return each == key; });
}

} // namespace

void ChangeFilter::prepareFilters()
{
    *this = ChangeFilter();
}

void ChangeFilter::filter(const std::vector<ManagedObject *> &inserted, const std::vector<ManagedObject *> &updated,
                          const std::vector<ManagedObject *> &deleted, const ChangedKeys &changes)
{
    m_changes = &changes;
    m_onlyANewBoard = inserted.size() == 1
        && (dynamic_cast<Sociogram *>(inserted.front()) || dynamic_cast<IdeaCollection *>(inserted.front()));
    for (ManagedObject *object : inserted)
        filter(ExtractType::inserted, *object);
    for (ManagedObject *object : updated)
        filter(ExtractType::updated, *object);
    for (ManagedObject *object : deleted)
        filter(ExtractType::deleted, *object);
    m_changes = nullptr;
}

void ChangeFilter::filter(ExtractType type, ManagedObject &object)
{
    const bool isInserted = type == ExtractType::inserted;
    const bool isUpdated = type == ExtractType::updated;
    const bool isDeleted = type == ExtractType::deleted;
    Text *text = as<Text>(object);
    Revision *revision = as<Revision>(object);
    const QStringList keys = m_changes ? m_changes->value(&object) : QStringList();

    // The revision and the character cues.
    if (revision && isDeleted)
        destroyedRevision = revision;
    if (as<Persona>(object) && (isInserted || isDeleted))
        insertedPersonas = true;

    // Spelling: a new item, or a new or changed text, with everything below it.
    if (isInserted && as<BaseItem>(object))
        addSubtree(toSpell, as<BaseItem>(object));
    else if (text && (isInserted || isUpdated))
        addSubtree(toSpell, text->parent());

    if (isUpdated)
        if (Geometry *geometry = as<Geometry>(object))
            changedGeometry = geometry;

    // The continuation markers' texts.
    if (revision && (keys.contains(QStringLiteral("more")) || keys.contains(QStringLiteral("contd"))))
        rebuildMoreSize = true;

    if (as<PageHeader>(object) || as<PageFooter>(object) || revision)
        redisplayWholeDoc = true;

    if (Charakter *charakter = as<Charakter>(object)) {
        if (isInserted || isDeleted || (isUpdated && keys.contains(QStringLiteral("name"))))
            interestingCharakters.insert(charakter);
        if (isInserted)
            insertedCharakters.insert(charakter);
    }

    // A revision that only gained or lost member objects (its one changed key is "revisionables", which
    // gathering may have repeated), or the making of one new board, changes nothing that is drawn.
    if (revision && isUpdated && m_changes && m_changes->contains(&object)) {
        if (!onlyKey(keys, u"revisionables") && !m_onlyANewBoard)
            repaintEverything = true;
    }

    if (text && (isInserted || isUpdated)) {
        if (Persona *persona = dynamic_cast<Persona *>(text->parent()))
            interestingPersonas.insert(persona);
        else if (IntExt *heading = dynamic_cast<IntExt *>(text->parent()))
            updatedIntExts.insert(heading);
    }

    if (Page *page = as<Page>(object)) {
        modifiedPages.push_back(page);
        // Without the changed keys at hand, any change of a page may have been its lock.
        if (isUpdated ? keys.isEmpty() || keys.contains(QStringLiteral("managedLocked")) : page->managedLocked())
            pageLocksChanged = true;
    }
    if (Card *card = as<Card>(object))
        modifiedCards.insert(card);
    if (Media *media = as<Media>(object))
        modifiedMedia.insert(media);

    if (isUpdated)
        addStatementOf(object);

    if (isUpdated)
        if (Note *note = as<Note>(object); note && note->item())
            updates.insert(note->item());

    bookProxies(type, object);
}

void ChangeFilter::addStatementOf(ManagedObject &object)
{
    if (Statement *statement = as<Statement>(object)) {
        updatedStatements.insert(statement);
        return;
    }
    BaseItem *start = nullptr;
    if (Text *text = as<Text>(object)) {
        if (text->parent() && text->parent()->attached())
            start = text->parent();
    } else if (Persona *persona = as<Persona>(object)) {
        if (persona->attached())
            start = persona;
    }
    for (BaseItem *item = start; item && !dynamic_cast<Root *>(item); item = item->parent()) {
        if (Statement *statement = dynamic_cast<Statement *>(item)) {
            updatedStatements.insert(statement);
            return;
        }
    }
}

void ChangeFilter::bookProxies(ExtractType type, ManagedObject &object)
{
    BaseItem *target = targetOf(object);
    if (!target)
        return;
    if (as<Text>(object)) {
        addSubtree(creations, target);
        addSubtree(updates, target);
        if (type == ExtractType::updated && !target->attached())
            addSubtree(deletions, target);
        return;
    }
    switch (type) {
    case ExtractType::inserted:
        // The siblings after an inserted item are booked with it. A sibling whose followers an earlier
        // insertion booked already ends the walk: a change that inserts every item of a script (a new
        // revision copies them all) books each sibling once, not once for every sibling before it.
        for (BaseItem *sibling = target; sibling && !m_followersBooked.contains(sibling); sibling = sibling->next()) {
            m_followersBooked.insert(sibling);
            addSubtree(creations, sibling);
        }
        addSubtree(updates, target);
        break;
    case ExtractType::updated:
        addSubtree(target->attached() ? creations : deletions, target);
        // Everything below an updated container is laid out again, also when only its list of children
        // changed: a cue further on may now continue, or no longer continue, the speaker before it.
        if (target->attached())
            addSubtree(updates, target);
        break;
    case ExtractType::deleted:
        addSubtree(deletions, target);
        break;
    }
}
