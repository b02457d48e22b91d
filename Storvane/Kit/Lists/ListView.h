#pragma once

#include "Kit/Lists/ListViewBase.h"
#include "Kit/Lists/ListViewDelegate.h"

#include <memory>
#include <vector>

// The generic list of the objects of the entity class T (Note, Props, Scene, Revision, Charakter,
// Sociogram): the typed face of ListViewBase. Built from its flags and its delegate, which it owns:
// `transparent` lists paint nothing of their own, `noPredicate` lists show the objects of every
// revision rather than those of the controller's revision.
template<class T>
class ListView final : public ListViewBase
{
public:
    ListView(bool transparent, bool noPredicate, QSizeF size, std::unique_ptr<ListViewDelegate<T>> delegate)
        : ListViewBase(transparent, noPredicate, size, std::move(delegate))
    {
    }

    ListViewDelegate<T> &delegate() const { return static_cast<ListViewDelegate<T> &>(anyDelegate()); }

    T *firstSelectedElement() const { return static_cast<T *>(anyFirstSelectedElement()); }
    std::vector<T *> selectedElements() const { return typed(anySelectedElements()); }
    std::vector<T *> rows() const { return typed(filteredData); }
    T *elementAt(int row) const
    {
        return row >= 0 && row < numberOfElements() ? static_cast<T *>(filteredData[size_t(row)]) : nullptr;
    }

    void select(T *element, bool addToExistent = false) { ListViewBase::select(element, addToExistent); }
    void select(const std::vector<T *> &elements)
    {
        ListViewBase::select(std::vector<ManagedObject *>(elements.begin(), elements.end()));
    }
    using ListViewBase::clicked;
    bool clicked(T *element, bool on) { return ListViewBase::clicked(element, on); }
    void showMenu(T *force) { ListViewBase::showMenu(force); }

private:
    static std::vector<T *> typed(const std::vector<ManagedObject *> &objects)
    {
        std::vector<T *> elements;
        elements.reserve(objects.size());
        for (ManagedObject *object : objects)
            elements.push_back(static_cast<T *>(object));
        return elements;
    }
};
