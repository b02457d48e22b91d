#pragma once

#include "ObjectStore/ManagedObject.h"
#include "ObjectStore/ObjectModel.h"

#include <QString>

#include <memory>

class ObjectContext;

// Entities shaped like a screenplay document, for the object store's benchmarks: revisions, a tree of
// items with texts and deletion marks, pages and characters.
namespace StoreBench {

class Revision;
class Text;
class Charakter;

class Revisionable : public ManagedObject
{
    STORVANE_ENTITY(Revisionable, ManagedObject)
public:
    STORVANE_ATTRIBUTE(QDateTime, createdAt, setCreatedAt)
    STORVANE_ATTRIBUTE(QString, uniqueId, setUniqueId)
    STORVANE_TO_ONE(Revision, revision, setRevision)
};

class Revision : public ManagedObject
{
    STORVANE_ENTITY(Revision, ManagedObject)
public:
    STORVANE_ATTRIBUTE(qint64, version, setVersion)
    STORVANE_ATTRIBUTE(QString, uniqId, setUniqId)
    STORVANE_ATTRIBUTE(QString, label, setLabel)
    STORVANE_ATTRIBUTE(bool, revisionMode, setRevisionMode)
    STORVANE_TO_ONE(Revision, next, setNext)
    STORVANE_TO_ONE(Revision, previous, setPrevious)
};

class BaseItem : public Revisionable
{
    STORVANE_ENTITY(BaseItem, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, sharedId, setSharedId)
    STORVANE_ATTRIBUTE(QString, templateItem, setTemplateItem)
    STORVANE_ATTRIBUTE(qint64, alignment, setAlignment)
    STORVANE_ATTRIBUTE(qint64, spacing, setSpacing)
    STORVANE_ATTRIBUTE(double, left, setLeft)
    STORVANE_ATTRIBUTE(double, right, setRight)
    STORVANE_ATTRIBUTE(double, spaceBefore, setSpaceBefore)
    STORVANE_ATTRIBUTE(double, spaceAfter, setSpaceAfter)
    STORVANE_ATTRIBUTE(bool, omitted, setOmitted)
    STORVANE_TO_ONE(BaseItem, parent, setParent)
    STORVANE_TO_ONE(BaseItem, firstChild, setFirstChild)
    STORVANE_TO_ONE(BaseItem, next, setNext)
    STORVANE_TO_ONE(Text, text, setText)
};

#define STORE_BENCH_KIND(Kind)                                                                              \
    class Kind : public BaseItem                                                                            \
    {                                                                                                       \
        STORVANE_ENTITY(Kind, BaseItem)                                                                     \
    };
STORE_BENCH_KIND(Root)
STORE_BENCH_KIND(Scene)
STORE_BENCH_KIND(IntExt)
STORE_BENCH_KIND(General)
STORE_BENCH_KIND(Statement)
STORE_BENCH_KIND(Dialogue)
STORE_BENCH_KIND(Parenthetical)
#undef STORE_BENCH_KIND

class Persona : public BaseItem
{
    STORVANE_ENTITY(Persona, BaseItem)
public:
    STORVANE_TO_ONE(Charakter, charakter, setCharakter)
};

class Text : public Revisionable
{
    STORVANE_ENTITY(Text, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, attributedString, setAttributedString) // transformable in the bench model
    STORVANE_ATTRIBUTE(QDateTime, added, setAdded)
};

class Deletion : public Revisionable
{
    STORVANE_ENTITY(Deletion, Revisionable)
public:
    STORVANE_ATTRIBUTE(bool, isDeletion, setIsDeletion)
    STORVANE_ATTRIBUTE(qint64, position, setPosition)
    STORVANE_ATTRIBUTE(QString, revisionId, setRevisionId)
    STORVANE_TO_ONE(Text, parent, setParent)
};

class Page : public Revisionable
{
    STORVANE_ENTITY(Page, Revisionable)
public:
    STORVANE_ATTRIBUTE(qint64, managedNumber, setManagedNumber)
    STORVANE_ATTRIBUTE(QString, label, setLabel)
    STORVANE_ATTRIBUTE(float, managedSizeWidth, setManagedSizeWidth)
    STORVANE_ATTRIBUTE(float, managedSizeHeight, setManagedSizeHeight)
    STORVANE_TO_ONE(Page, next, setNext)
};

class Charakter : public Revisionable
{
    STORVANE_ENTITY(Charakter, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, name, setName)
    STORVANE_ATTRIBUTE(qint64, order, setOrder)
};

std::shared_ptr<const ObjectModel> model();

struct Shape
{
    int revisions = 5;
    int pages = 120;
    int scenesPerRevision = 170;
    int charakters = 40;
};

// Fills the context with the generated document; answers the revisions.
std::vector<Revision *> generate(ObjectContext &context, const Shape &shape = {});

// Writes the generated document to a new store file at `path`, without undo, and answers its saved
// context. Ends the program when the store cannot be written.
std::unique_ptr<ObjectContext> writeGeneratedStore(const QString &path, const Shape &shape = {});

// The shown revision: the one no other follows. Ends the program when the revisions form no one chain.
Revision *lastRevision(ObjectContext &context);

// What a window needs of a revision: every object of it, each read. Answers the characters of their
// ids, so that the reading cannot be left out.
std::size_t readRevision(ObjectContext &context, Revision *revision);

// A field of /proc/self/status in kB ("VmRSS:" now, "VmHWM:" the peak since resetPeakMemory()).
qint64 statusKilobytes(const char *field);

// Resets the process's peak resident memory (VmHWM) to what is resident now.
void resetPeakMemory();

} // namespace StoreBench
