/*
 * Keeps one list of selected objects for each category and kind, and tells delegates when a list
 * becomes different from what they last received. A change enters through select(), which computes
 * the new list from the stored one, stores it and passes on to tell(). There the history decides,
 * delegate by delegate, whether a call is due. refire() and coreDataNotification() end in the same
 * tell(), so they repeat nothing either. Delegates are held as plain pointers and must be removed
 * before they are destroyed.
 */
#include "Selection/SelectionObjects.h"

#include "ObjectStore/ObjectChanges.h"

#include <algorithm>

SelectionObjectsDelegate::~SelectionObjectsDelegate() = default;

namespace {

// Shared by all selections and counted up without a lock, which relies on construction staying on
// one thread. A clone draws a new number too.
int nextInstance = 0;

// Lets the readers that return a reference answer for a list that was never set. The object is
// static, so the reference stays valid after the call.
const SelectedObjects &emptyList()
{
    static const SelectedObjects empty;
    return empty;
}

// Linear search by variant equality, which compares the held type first: the string "5" and the
// number 5 are different objects.
bool holds(const SelectedObjects &objects, const SelectedObject &object)
{
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

// Takes out one occurrence only, so [A, B, A] without A becomes [B, A]. The result tells the xor
// mode whether the object was there.
bool removeFirst(SelectedObjects &objects, const SelectedObject &object)
{
    const auto found = std::find(objects.begin(), objects.end(), object);
    if (found == objects.end())
        return false;
    objects.erase(found);
    return true;
}

// Every object of either list is held in the other; order and repetitions do not count.
bool sameObjects(const SelectedObjects &a, const SelectedObjects &b)
{
    // Both directions are needed: [A] is contained in [A, B], but not the other way round. [A, A,
    // B] and [B, A] count as the same, and so do two empty lists.
    return std::all_of(a.begin(), a.end(), [&b](const SelectedObject &o) { return holds(b, o); })
        && std::all_of(b.begin(), b.end(), [&a](const SelectedObject &o) { return holds(a, o); });
}

} // namespace

std::vector<SelectionObjectsCategory> allSelectionObjectsCategories()
{
    return {SelectionObjectsCategory::search, SelectionObjectsCategory::select, SelectionObjectsCategory::stateCategory};
}

std::vector<SelectionObjectsKind> allSelectionObjectsKinds()
{
    std::vector<SelectionObjectsKind> kinds;
    // Relies on the kinds having consecutive values with ideaCard first and searchString last. A
    // kind declared outside these bounds would be missed by placesOf(), refire() and every other
    // walk over the kinds.
    for (int kind = int(SelectionObjectsKind::ideaCard); kind <= int(SelectionObjectsKind::searchString); ++kind)
        kinds.push_back(SelectionObjectsKind(kind));
    return kinds;
}

// --- CategoryAndKindObjects

const SelectedObjects &CategoryAndKindObjects::objects(SelectionObjectsCategory category, SelectionObjectsKind kind) const
{
    // Uses find instead of the index operator, which would insert an entry and cannot be used on a
    // const map.
    const auto inCategory = m_objects.find(category);
    if (inCategory == m_objects.end())
        return emptyList();
    const auto list = inCategory->second.find(kind);
    return list == inCategory->second.end() ? emptyList() : list->second;
}

void CategoryAndKindObjects::set(const SelectedObjects &objects, SelectionObjectsCategory category,
                                 SelectionObjectsKind kind)
{
    // Creates the entry on first use and otherwise replaces its content in place, so a reference
    // obtained earlier from objects() then shows the new list. An empty list is stored as an empty
    // entry.
    m_objects[category][kind] = objects;
}

SelectedObjects CategoryAndKindObjects::objects(SelectionObjectsCategory category) const
{
    SelectedObjects all;
    for (SelectionObjectsKind kind : allSelectionObjectsKinds()) {
        const SelectedObjects &list = objects(category, kind);
        all.insert(all.end(), list.begin(), list.end());
    }
    return all;
}

std::vector<std::pair<SelectionObjectsCategory, SelectionObjectsKind>>
CategoryAndKindObjects::placesOf(const SelectedObject &object) const
{
    // Built as a separate vector, so that callers can change the lists while they go through the
    // places.
    std::vector<std::pair<SelectionObjectsCategory, SelectionObjectsKind>> places;
    for (SelectionObjectsCategory category : allSelectionObjectsCategories()) {
        for (SelectionObjectsKind kind : allSelectionObjectsKinds()) {
            if (holds(objects(category, kind), object))
                places.emplace_back(category, kind);
        }
    }
    return places;
}

void CategoryAndKindObjects::remove(const SelectedObject &object)
{
    // Only places that hold the object are visited, so the index operator finds an existing entry
    // here and adds none.
    for (const auto &[category, kind] : placesOf(object))
        removeFirst(m_objects[category][kind], object);
}

// --- SelectionObjects

SelectionObjects::SelectionObjects()
    : m_instance(nextInstance++)
{
}

void SelectionObjects::activate()
{
    // Set before the delegates are called, so that a delegate can already select from within
    // selectionObjectsActivated().
    m_active = true;
    // Iterates over a copy because a delegate may add or remove delegates during its call. One
    // removed meanwhile is still called in this round, so it has to exist until the round is over.
    const std::vector<SelectionObjectsDelegate *> delegates = m_delegates;
    for (SelectionObjectsDelegate *delegate : delegates)
        delegate->selectionObjectsActivated();
}

void SelectionObjects::kill()
{
    // The active flag is not touched: an active selection goes on storing changes, with nobody to
    // tell.
    m_delegates.clear();
    m_history.clear();
}

QString SelectionObjects::description() const
{
    return QStringLiteral("SO %1\n").arg(m_instance);
}

void SelectionObjects::add(SelectionObjectsDelegate &delegate)
{
    // Does not tell the newcomer the current lists; refire() does that. A delegate added twice is
    // listed twice, but the history is kept by id, so an unforced change still reaches it once.
    m_delegates.push_back(&delegate);
}

void SelectionObjects::remove(SelectionObjectsDelegate &delegate)
{
    // Asks every listed delegate for its id, so all of them must still exist at this point, not
    // just the one being removed.
    const void *id = delegate.selectionObjectsDelegateId();
    std::erase_if(m_delegates, [id](SelectionObjectsDelegate *listed) { return listed->selectionObjectsDelegateId() == id; });
    std::erase_if(m_history, [id](const Told &told) { return told.delegate == id; });
}

const SelectedObjects &SelectionObjects::objectsFor(SelectionObjectsCategory category, SelectionObjectsKind kind) const
{
    return m_objects.objects(category, kind);
}

SelectedObjects SelectionObjects::objectsFor(SelectionObjectsCategory category,
                                             const std::vector<SelectionObjectsKind> &kinds) const
{
    // Follows the order of the given kinds; a kind named twice contributes its list twice.
    SelectedObjects all;
    for (SelectionObjectsKind kind : kinds) {
        const SelectedObjects &list = objectsFor(category, kind);
        all.insert(all.end(), list.begin(), list.end());
    }
    return all;
}

const SelectedObjects &SelectionObjects::selected(SelectionObjectsKind kind) const
{
    return m_objects.objects(SelectionObjectsCategory::select, kind);
}

SelectedObjects SelectionObjects::selected(const std::vector<SelectionObjectsKind> &kinds) const
{
    return objectsFor(SelectionObjectsCategory::select, kinds);
}

SelectedObjects SelectionObjects::selected(SelectionObjectsCategory category) const
{
    return objectsFor(category, allSelectionObjectsKinds());
}

SelectedObjects SelectionObjects::allSelectedObjects() const
{
    // An object held in several lists appears once for each of them.
    SelectedObjects all;
    for (SelectionObjectsCategory category : allSelectionObjectsCategories()) {
        const SelectedObjects list = selected(category);
        all.insert(all.end(), list.begin(), list.end());
    }
    return all;
}

bool SelectionObjects::isSelected(const SelectedObject &object) const
{
    return !m_objects.placesOf(object).empty();
}

bool SelectionObjects::isSelected(SelectionObjectsCategory category, const SelectedObject &object) const
{
    return holds(m_objects.objects(category), object);
}

bool SelectionObjects::isSelected(SelectionObjectsCategory category) const
{
    return !selected(category).empty();
}

bool SelectionObjects::isSelected(SelectionObjectsCategory category, SelectionObjectsKind kind) const
{
    return !objectsFor(category, kind).empty();
}

bool SelectionObjects::isSelected(const std::vector<SelectionObjectsKind> &kinds, int than) const
{
    // The size is made signed so that a negative `than` compares correctly: with -1 even an empty
    // selection gives true. Repeated objects count each time.
    return qsizetype(selected(kinds).size()) > than;
}

void SelectionObjects::select(SelectionObjectsCategory category, SelectionObjectsKind kind,
                              const SelectedObjects &given, bool comesFromDirectUserInteraction, SelectionMode mode,
                              bool forceDelegation)
{
    // An ignored change is neither stored nor remembered for a later activate().
    if (!m_active)
        return;
    // Works on a copy, since `given` may be a reference to this very stored list, as objectsFor()
    // returns it. Removing from the list while reading it would break the loop below.
    SelectedObjects list = objectsFor(category, kind);
    switch (mode) {
    case SelectionMode::set:
        list = given;
        break;
    case SelectionMode::or_:
        // Appends without looking for duplicates: [A] with A added becomes [A, A]. Delegates
        // already told [A] are not called for that, and one later removal of A leaves the other.
        list.insert(list.end(), given.begin(), given.end());
        break;
    case SelectionMode::remove:
        for (const SelectedObject &object : given)
            removeFirst(list, object);
        break;
    case SelectionMode::xor_:
        // Toggles one object after another: [A, B] with [B, C] gives [A, C]. An object given twice
        // is toggled twice.
        for (const SelectedObject &object : given) {
            if (!removeFirst(list, object))
                list.push_back(object);
        }
        break;
    }
    // Stored before anyone is told, so that a delegate reading the selection during its call finds
    // the new list.
    m_objects.set(list, category, kind);
    tell(category, kind, comesFromDirectUserInteraction, forceDelegation);
}

void SelectionObjects::select(SelectionObjectsCategory category, SelectionObjectsKind kind,
                              const std::optional<SelectedObject> &object, bool comesFromDirectUserInteraction,
                              SelectionMode mode, bool forceDelegation)
{
    // No object becomes an empty list, which clears the stored list in set mode and leaves its
    // content alone in the other modes.
    select(category, kind, object ? SelectedObjects{*object} : SelectedObjects{}, comesFromDirectUserInteraction,
           mode, forceDelegation);
}

void SelectionObjects::unselect(const std::vector<SelectionObjectsKind> &kinds)
{
    // Each kind is a change of its own, reported as direct user interaction and ignored while the
    // selection is inactive.
    for (SelectionObjectsKind kind : kinds)
        select(SelectionObjectsCategory::select, kind, SelectedObjects{}, true);
}

void SelectionObjects::unselectAll(SelectionObjectsCategory category, const std::vector<SelectionObjectsKind> &except)
{
    for (SelectionObjectsKind kind : allSelectionObjectsKinds()) {
        if (std::find(except.begin(), except.end(), kind) == except.end())
            select(category, kind, SelectedObjects{}, true);
    }
}

void SelectionObjects::tell(SelectionObjectsCategory category, SelectionObjectsKind kind,
                            bool comesFromDirectUserInteraction, bool forceDelegation)
{
    // A copy, because a delegate may call select() from within its notification and so replace the
    // stored list while this loop still passes it on.
    const SelectedObjects now = objectsFor(category, kind);
    const std::vector<SelectionObjectsDelegate *> delegates = m_delegates;
    for (SelectionObjectsDelegate *delegate : delegates) {
        // The check also records the list, before the delegate is called: a delegate that selects
        // the same objects again during its call does not set off an endless round. With force the
        // check is skipped, and the history stays as it was.
        if (!forceDelegation && alreadyDelivered(*delegate, category, kind, now))
            continue;
        delegate->selectionObjectsDidChange(category, kind, now, comesFromDirectUserInteraction);
    }
}

bool SelectionObjects::alreadyDelivered(const SelectionObjectsDelegate &delegate, SelectionObjectsCategory category,
                                        SelectionObjectsKind kind, const SelectedObjects &objects)
{
    const void *id = delegate.selectionObjectsDelegateId();
    // There is at most one entry for an id, category and kind, because an entry is added only when
    // this loop finds none. The first match therefore decides.
    for (Told &told : m_history) {
        if (told.delegate != id || told.category != category || told.kind != kind)
            continue;
        if (sameObjects(told.objects, objects))
            return true;
        told.objects = objects;
        return false;
    }
    // A first delivery counts as new even when the list is empty, so clearing a list that was
    // never set is still told once.
    m_history.push_back({id, category, kind, objects});
    return false;
}

void SelectionObjects::refire()
{
    for (SelectionObjectsCategory category : allSelectionObjectsCategories()) {
        for (SelectionObjectsKind kind : allSelectionObjectsKinds()) {
            // Empty lists are left out, so a delegate that missed a clearing does not learn of it
            // here.
            if (!objectsFor(category, kind).empty())
                tell(category, kind, false, false);
        }
    }
}

void SelectionObjects::coreDataNotification(const ObjectChanges &changes)
{
    for (ManagedObject *deleted : changes.deleted) {
        const SelectedObject object = deleted;
        // Collected before the removal, since afterwards placesOf() would no longer find the
        // object.
        const auto places = m_objects.placesOf(object);
        m_objects.remove(object);
        for (const auto &[category, kind] : places) {
            // By now the object has left all its lists, so a delegate that reads the selection
            // here no longer finds it there. The delegates are copied anew for each place, as the
            // previous round may have changed them.
            const std::vector<SelectionObjectsDelegate *> delegates = m_delegates;
            for (SelectionObjectsDelegate *delegate : delegates)
                delegate->selectionObjectsWillUnselect(category, kind, object);
            tell(category, kind, false, false);
        }
    }
}

std::unique_ptr<SelectionObjects> SelectionObjects::clone() const
{
    // The constructor gives the copy its own instance number and lifetime. The lists are copied,
    // but the model objects and canvases in them are shared with this selection.
    auto copy = std::make_unique<SelectionObjects>();
    copy->m_active = m_active;
    copy->m_objects = m_objects;
    return copy;
}
