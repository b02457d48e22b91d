#pragma once

#include <QVariant>

#include <vector>

class ListViewBase;
class ManagedObject;
class Revision;

// How a report screen talks to the list it embeds, whatever the list's entity.
class GenericListViewController
{
public:
    virtual ~GenericListViewController() = default;

    // The list's selected elements: the objects of its selection objects that are of its entity, in the
    // selection's order; none for a list without selection objects.
    virtual std::vector<ManagedObject *> elements() = 0;
    // A description of the list's state, to hand back to restoreListState().
    virtual std::vector<QVariant> listSerialisation() = 0;
    virtual void restoreListState(const std::vector<QVariant> &serialisation) = 0;
    // In a document window (SVWindow), the list's table becomes the window's default first responder and
    // takes the focus; in any other window nothing happens.
    virtual void makeFirstResponder() = 0;
    // Shows the elements of another revision.
    virtual void reload(Revision *revision) = 0;
};

namespace GenericListViewControllers {

// The list's selected elements (null: none).
std::vector<ManagedObject *> selectedElements(const ListViewBase *list);
// Elements as a list state.
std::vector<QVariant> asSerialisation(const std::vector<ManagedObject *> &elements);

// makeFirstResponder() for a list (null: nothing).
void makeListFirstResponder(ListViewBase *list);

// What reloadSelectingFirst does when the list shows no element.
enum class WhenEmpty { selectNothing, keepSelection };

// The list shows the elements of `revision` and selects the first it shows; when it shows none, it
// selects nothing or leaves the selection as it was.
void reloadSelectingFirst(ListViewBase *list, Revision *revision, WhenEmpty whenEmpty);

} // namespace GenericListViewControllers
