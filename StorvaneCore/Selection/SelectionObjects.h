#pragma once

#include "Model/SelectionObjectsKind.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class Canvas;
class ManagedObject;
struct ObjectChanges;

enum class SelectionObjectsCategory { search, select, stateCategory };
enum class SelectionMode { set, remove, or_, xor_ };

// Every category and every kind, in declaration order: the order of every walk over them.
std::vector<SelectionObjectsCategory> allSelectionObjectsCategories();
std::vector<SelectionObjectsKind> allSelectionObjectsKinds();

// A selected planning object: a model object (the same when it is the same object), a plain value (the
// same when equal: a search string, a number) or a marker canvas of the layout (the same canvas).
using SelectedObject = std::variant<ManagedObject *, QString, qint64, std::shared_ptr<Canvas>>;
using SelectedObjects = std::vector<SelectedObject>;

// A view or inspector that follows the selection of planning objects.
class SelectionObjectsDelegate
{
public:
    virtual ~SelectionObjectsDelegate();

    // Two delegates with the same id are the same delegate.
    virtual const void *selectionObjectsDelegateId() const { return this; }
    virtual void selectionObjectsActivated() { }
    virtual void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                           const SelectedObjects &objects, bool comesFromDirectUserInteraction) = 0;
    // An object deleted from the store has left the list of that category and kind.
    virtual void selectionObjectsWillUnselect(SelectionObjectsCategory, SelectionObjectsKind, const SelectedObject &) { }
};

// The ordered object lists per category and kind; a list never set reads as empty.
class CategoryAndKindObjects
{
public:
    const SelectedObjects &objects(SelectionObjectsCategory category, SelectionObjectsKind kind) const;
    void set(const SelectedObjects &objects, SelectionObjectsCategory category, SelectionObjectsKind kind);
    // The lists of the category for all kinds, concatenated in kind order.
    SelectedObjects objects(SelectionObjectsCategory category) const;
    // The (category, kind) pairs whose list holds the object, in declaration order.
    std::vector<std::pair<SelectionObjectsCategory, SelectionObjectsKind>> placesOf(const SelectedObject &object) const;
    // Removes the object's first occurrence from every list that holds it.
    void remove(const SelectedObject &object);

private:
    std::map<SelectionObjectsCategory, std::map<SelectionObjectsKind, SelectedObjects>> m_objects;
};

// The selection of planning objects that the panes and inspectors of one editor share: lists per
// category and kind, changed in four modes, each change told to every delegate unless the delegate was
// already told the same objects (in any order) for that category and kind.
//
// While inactive, changes are ignored; reading, refire and deletions work. The delegates are not owned:
// a delegate removes itself before it goes, and removing it also forgets what it was told, so that the
// history keeps no closed view. Main thread only.
class SelectionObjects
{
public:
    SelectionObjects();
    SelectionObjects(const SelectionObjects &) = delete;
    SelectionObjects &operator=(const SelectionObjects &) = delete;

    bool active() const { return m_active; }
    void activate();
    void deactivate() { m_active = false; }
    // Ends the selection's use: no delegates afterwards; the lists stay.
    void kill();
    int instanceNumber() const { return m_instance; }
    // "SO " + the instance number and a line feed.
    QString description() const;

    void add(SelectionObjectsDelegate &delegate);
    // Removes every listing of the delegate (by id) and forgets what it was told.
    void remove(SelectionObjectsDelegate &delegate);
    int delegateCount() const { return int(m_delegates.size()); }
    // Expires when the selection is destroyed: a delegate that may outlive it checks it before removing
    // itself.
    std::weak_ptr<const void> lifetime() const { return m_lifetime; }

    // --- Reading

    const SelectedObjects &objectsFor(SelectionObjectsCategory category, SelectionObjectsKind kind) const;
    SelectedObjects objectsFor(SelectionObjectsCategory category, const std::vector<SelectionObjectsKind> &kinds) const;
    const SelectedObjects &selected(SelectionObjectsKind kind) const;
    SelectedObjects selected(const std::vector<SelectionObjectsKind> &kinds) const;
    SelectedObjects selected(SelectionObjectsCategory category) const;
    SelectedObjects allSelectedObjects() const;
    bool isSelected(const SelectedObject &object) const;
    bool isSelected(SelectionObjectsCategory category, const SelectedObject &object) const;
    bool isSelected(SelectionObjectsCategory category) const;
    bool isSelected(SelectionObjectsCategory category, SelectionObjectsKind kind) const;
    // The `select` lists of the kinds hold more than `than` objects together.
    bool isSelected(const std::vector<SelectionObjectsKind> &kinds, int than) const;
    const CategoryAndKindObjects &serialisation() const { return m_objects; }

    // --- Changing

    void select(SelectionObjectsCategory category, SelectionObjectsKind kind, const SelectedObjects &objects,
                bool comesFromDirectUserInteraction, SelectionMode mode = SelectionMode::set,
                bool forceDelegation = false);
    void select(SelectionObjectsCategory category, SelectionObjectsKind kind, const std::optional<SelectedObject> &object,
                bool comesFromDirectUserInteraction, SelectionMode mode = SelectionMode::set,
                bool forceDelegation = false);
    void unselect(const std::vector<SelectionObjectsKind> &kinds);
    void unselectAll(SelectionObjectsCategory category, const std::vector<SelectionObjectsKind> &except = {});
    // Tells each delegate every non-empty list it was not yet told.
    void refire();
    // Drops the deleted objects of a change notification from every list and tells the delegates.
    void coreDataNotification(const ObjectChanges &changes);
    // A new selection on the same lists (copied), as active as this one, without delegates or history.
    std::unique_ptr<SelectionObjects> clone() const;

private:
    struct Told
    {
        const void *delegate;
        SelectionObjectsCategory category;
        SelectionObjectsKind kind;
        SelectedObjects objects;
    };
    // Whether the delegate was last told the same objects (in any order) for the category and kind;
    // records the objects when it was not.
    bool alreadyDelivered(const SelectionObjectsDelegate &delegate, SelectionObjectsCategory category,
                          SelectionObjectsKind kind, const SelectedObjects &objects);
    void tell(SelectionObjectsCategory category, SelectionObjectsKind kind, bool comesFromDirectUserInteraction,
              bool forceDelegation);

    std::vector<SelectionObjectsDelegate *> m_delegates;
    bool m_active = false;
    CategoryAndKindObjects m_objects;
    std::vector<Told> m_history;
    int m_instance;
    std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);
};
