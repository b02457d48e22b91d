#pragma once

#include "ObjectStore/ManagedObject.h"
#include "ObjectStore/ObjectModel.h"
#include "support/QtPrinters.h"

#include <QPointF>

#include <memory>

// A small model with every attribute type and every relationship shape:
//   Shelf.items ↔ Item.shelf             one-to-many between entities
//   Shelf.next ↔ Shelf.previous          one-to-one within an entity (a chain)
//   Shelf.favourite ↔ Item.favouriteOf   one-to-one between entities
//   Item.parent ↔ Item.children          one-to-many within an entity (a tree)
//   Item.tags ↔ Tag.items                many-to-many
// Item is abstract; Note and Task are its kinds.

class Item;
class Tag;

class Shelf : public ManagedObject
{
    STORVANE_ENTITY(Shelf, ManagedObject)
public:
    STORVANE_ATTRIBUTE(QString, name, setName)
    STORVANE_TO_MANY(Item, items, addToItems, removeFromItems)
    STORVANE_TO_ONE(Shelf, next, setNext)
    STORVANE_TO_ONE(Shelf, previous, setPrevious)
    STORVANE_TO_ONE(Item, favourite, setFavourite)
};

class Item : public ManagedObject
{
    STORVANE_ENTITY(Item, ManagedObject)
public:
    STORVANE_ATTRIBUTE(qint64, count, setCount)
    STORVANE_ATTRIBUTE(double, ratio, setRatio)
    STORVANE_ATTRIBUTE(float, weight, setWeight)
    STORVANE_ATTRIBUTE(bool, flag, setFlag)
    STORVANE_ATTRIBUTE(QString, label, setLabel)
    STORVANE_ATTRIBUTE(QDateTime, created, setCreated)
    STORVANE_ATTRIBUTE(QByteArray, blob, setBlob)
    STORVANE_ATTRIBUTE(QPointF, position, setPosition)
    STORVANE_TO_ONE(Shelf, shelf, setShelf)
    STORVANE_TO_ONE(Shelf, favouriteOf, setFavouriteOf)
    STORVANE_TO_ONE(Item, parent, setParent)
    STORVANE_TO_MANY(Item, children, addToChildren, removeFromChildren)
    STORVANE_TO_MANY(Tag, tags, addToTags, removeFromTags)

    virtual QString kind() const = 0;
};

class Note : public Item
{
    STORVANE_ENTITY(Note, Item)
public:
    STORVANE_ATTRIBUTE(QString, text, setText)
    QString kind() const override { return QStringLiteral("note"); }
};

class Task : public Item
{
    STORVANE_ENTITY(Task, Item)
public:
    STORVANE_ATTRIBUTE(bool, done, setDone)
    STORVANE_ATTRIBUTE(qint64, priority, setPriority)
    QString kind() const override { return QStringLiteral("task"); }
};

class Tag : public ManagedObject
{
    STORVANE_ENTITY(Tag, ManagedObject)
public:
    STORVANE_ATTRIBUTE(QString, name, setName)
    STORVANE_TO_MANY(Item, items, addToItems, removeFromItems)
};

// The same store as written by the first version of the model: shelves and tasks only, with fewer
// attributes.
class ShelfVersion1 : public ManagedObject
{
    STORVANE_ENTITY(ShelfVersion1, ManagedObject)
public:
    STORVANE_ATTRIBUTE(QString, name, setName)
    STORVANE_TO_MANY(ManagedObject, items, addToItems, removeFromItems)
};

class TaskVersion1 : public ManagedObject
{
    STORVANE_ENTITY(TaskVersion1, ManagedObject)
public:
    STORVANE_ATTRIBUTE(QString, label, setLabel)
    STORVANE_ATTRIBUTE(qint64, count, setCount)
    STORVANE_TO_ONE(ShelfVersion1, shelf, setShelf)
};

namespace TestModel {

extern const char *const name;
std::shared_ptr<const ObjectModel> current(); // version 2
std::shared_ptr<const ObjectModel> version1();
// Registers the transformer of Item.position (a QPointF as 16 bytes).
void registerTransformers();

// Every object of the context, deleted ones left out, as one canonical text: entities by name, objects
// by identity, every attribute and relationship by key.
QString snapshot(const class ObjectContext &context);

} // namespace TestModel
