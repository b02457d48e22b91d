#pragma once

#include "Services/TextForm.h"

#include <QList>
#include <QSet>
#include <QString>

// A set of objects compared by identity, as the change collections of the object-store observer
// gather them. Inserting no object leaves the set unchanged.
template <class T>
class EasyCDOSet
{
public:
    QSet<T *> inner;

    void insert(T *object)
    {
        if (object)
            inner.insert(object);
    }
};

// Conveniences on lists.
namespace Arrays {

// The elements' text forms with the separator between them; empty for an empty list.
template <class T>
QString join(const QList<T> &list, const QString &separator)
{
    QString text;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            text += separator;
        text += textForm(list[i]);
    }
    return text;
}

// Removes the first element equal to the object; nothing when there is none.
template <class T>
void remove(QList<T> &list, const T &object)
{
    const qsizetype index = list.indexOf(object);
    if (index >= 0)
        list.removeAt(index);
}

// Exactly one element, and that element equals the object.
template <class T>
bool notOnlyContains(const QList<T> &list, const T &object)
{
    return list.size() == 1 && list.first() == object;
}

// Without repetitions: first occurrences kept, in their order.
template <class T>
QList<T> unique(const QList<T> &list)
{
    QList<T> result;
    for (const T &element : list)
        if (!result.contains(element))
            result.append(element);
    return result;
}

// The elements that are objects of the store's managed class (given as Managed), in order.
template <class Managed, class T>
QList<Managed *> managed(const QList<T *> &list)
{
    QList<Managed *> result;
    for (T *element : list)
        if (auto *object = dynamic_cast<Managed *>(element))
            result.append(object);
    return result;
}

// All elements but the first; empty for lists of fewer than two.
template <class T>
QList<T> withoutFirst(const QList<T> &list)
{
    return list.size() < 2 ? QList<T>() : list.mid(1);
}

} // namespace Arrays
