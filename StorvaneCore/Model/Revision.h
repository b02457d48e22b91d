#pragma once

#include "Model/ModelError.h"

#include "ObjectStore/ManagedObject.h"

#include <QString>

#include <unordered_map>

class Charakter;
class Geometry;
class ObjectContext;
class Page;
class PageFooter;
class PageHeader;
class QDate;
class QLocale;
class QSizeF;
class Revisionable;
class Root;

// Each object of the copied revision with its copy, while a revision is copied.
using RevisionCopyMap = std::unordered_map<const ManagedObject *, ManagedObject *>;

// One version of a document. The revisions form one chain (`previous`/`next`); the last one is the one
// the editor edits. Each owns a complete set of Revisionable objects: its own item tree, texts, pages
// and planning objects. A revision also holds the settings of its revision mode, the continuation texts
// of speeches cut by a page break, and its page Geometry. Not revisioned itself.
//
// The root, first page, header and footer are cached in memory (never stored); see each accessor for
// when a cache is dropped. Main thread only.
class Revision : public ManagedObject
{
    STORVANE_ENTITY(Revision, ManagedObject)
public:
    // 1 for the first revision of a document; each copy takes its source's version + 1.
    STORVANE_ATTRIBUTE(qint64, version, setVersion)
    // The revision's identity: the value of the "Revision" text attribute and of Deletion::revisionId.
    STORVANE_ATTRIBUTE(QString, uniqId, setUniqId)
    // Index of the revision's colour in the colour list (see copyToNewRevision).
    STORVANE_ATTRIBUTE(qint64, color, setColor)
    // Display name; may hold the date placeholders that revisionLabel fills.
    STORVANE_ATTRIBUTE(QString, label, setLabel)
    // The change mark drawn beside changed lines.
    STORVANE_ATTRIBUTE(QString, mark, setMark)
    // Edits are recorded as changes of this revision.
    STORVANE_ATTRIBUTE(bool, revisionMode, setRevisionMode)
    // The changes of this revision are shown.
    STORVANE_ATTRIBUTE(bool, show, setShow)
    // Under a speech that a page break cuts; beside it; beside the cue repeated on the next page.
    STORVANE_ATTRIBUTE(QString, more, setMore)
    STORVANE_ATTRIBUTE(QString, contd, setContd)
    STORVANE_ATTRIBUTE(QString, personaContd, setPersonaContd)
    STORVANE_ATTRIBUTE(bool, showContd, setShowContd)
    STORVANE_ATTRIBUTE(bool, showPersonaContd, setShowPersonaContd)
    STORVANE_TO_ONE(Geometry, geometry, setGeometry)
    STORVANE_TO_ONE(Revision, previous, setPrevious)
    STORVANE_TO_ONE(Revision, next, setNext)
    STORVANE_TO_MANY(Revisionable, revisionables, addToRevisionables, removeFromRevisionables)
    STORVANE_TO_MANY(Charakter, highlighted, addToHighlighted, removeFromHighlighted)

    // The in-memory caches, readable for the layout and for tests.
    Root *cachedRoot() const { return m_cachedRoot; }
    void setCachedRoot(Root *root) { m_cachedRoot = root; }
    Page *_firstPage() const { return m_firstPage; }
    void set_firstPage(Page *page) { m_firstPage = page; }
    bool cachedPageHeader() const { return m_cachedPageHeader; }
    void setCachedPageHeader(bool valid) { m_cachedPageHeader = valid; }
    PageHeader *cachedPageHeaderValue() const { return m_cachedPageHeaderValue; }
    void setCachedPageHeaderValue(PageHeader *header) { m_cachedPageHeaderValue = header; }
    bool cachedPageFooter() const { return m_cachedPageFooter; }
    void setCachedPageFooter(bool valid) { m_cachedPageFooter = valid; }
    PageFooter *cachedPageFooterValue() const { return m_cachedPageFooterValue; }
    void setCachedPageFooterValue(PageFooter *footer) { m_cachedPageFooterValue = footer; }

    // The root item, fetched once and kept. Every revision of an opened document has one (see
    // DocumentIntegrity); a revision without root is a fault of the program and ends it.
    virtual Root *root();
    // The revision's page header or footer, fetched once and kept (null when there is none) until
    // set(pageHeader:) or set(pageFooter:) changes it.
    virtual PageHeader *pageHeader();
    virtual PageFooter *pageFooter();
    // Sets text and flag of the header (footer), creating it in this revision when there is none.
    virtual void setPageHeader(const QString &text, bool enabled);
    virtual void setPageFooter(const QString &text, bool enabled);
    // `uniqId` while revision mode is on, else none: what edits hand to the text operations.
    virtual std::optional<QString> revisionId() const;
    // `previous`, or `next` when there is none.
    virtual Revision *previousOrNext() const;

    // Deletes the revision with every object it owns and its geometry, and closes the chain over it.
    // The only revision of a document is not destroyed (the document could no longer be opened): false,
    // and nothing changes.
    virtual bool destroy();

    // The revision of the document with that id; null when no revision of the chain has it (the marks of
    // a destroyed revision stay in the texts of later ones).
    static Revision *revisionFor(const ObjectContext &context, const QString &uniqId);
    // The first and the last revision of the chain. A document without revision is a fault.
    static Revision *first(const ObjectContext &context);
    static Revision *last(const ObjectContext &context);

    // The page without `previous`, fetched and kept while it stays the first page; a revision without
    // pages fetches again on the next call.
    virtual Page *firstPage();
    // Drops the cached first page; page operations call it when the first page changes.
    virtual void invalidateFirstPageCache();
    // The page without `next` (not cached).
    virtual Page *lastPage() const;
    // Loads the revision's items, texts and pages and its root, then posts "localRevisionChanged" with the
    // revision as object. Used when an editor switches to the revision.
    virtual void fetchEverythingEagerly();
    // Turns the revision's objects that have been read back into faults (ObjectContext::turnIntoFaults),
    // so that a revision nothing shows any longer gives back its memory; touching one reads it again.
    // The caller sees to it that nothing shows or holds the revision. False, with nothing changed, when
    // one of them is new, changed since the last save or named by a step that undo may still take back,
    // or the store was read whole. The revision itself and its caches stay (they name the same objects).
    virtual bool turnObjectsIntoFaults();
    // The last revision of the chain with that version (versions may repeat); null when none has it.
    static Revision *revisionFor(const ObjectContext &context, qint64 version);

    // Makes the next revision as a copy of this one, which must be the last of the chain: every
    // revisioned object is copied, its links re-pointed to the copies. The new revision is linked behind
    // this one, starts in revision mode with its own colour, label and mark "*" and a new geometry with
    // paper of that size (the package's print settings give it). On failure everything made so far is deleted again and the chain is
    // as before.
    virtual ModelResult<Revision *> copyToNewRevision(const QSizeF &paperSize);
    // Re-points the to-one relationships of `copy` to the copies of the objects that `source` points to;
    // a target without copy (or not revisioned) leaves the relationship empty.
    static void relinkToOneRelationships(ManagedObject &copy, const ManagedObject &source,
                                         const RevisionCopyMap &map);

    // `label` with its date placeholders filled with today's date in the user's locale ("" for the only
    // revision of a document). See the overload.
    virtual QString revisionLabel() const;
    // "MM" month, "DD" and "TT" day, "YY" and "AA" year, "JJ" the day in French and the year in any
    // other language; numbers without leading zeros. The label unchanged when `today` is not valid.
    QString revisionLabel(const QDate &today, const QLocale &locale) const;

    // The geometry's paper size; 500 without geometry.
    virtual double paperWidthPts() const;
    virtual double paperHeightPts() const;

    // "Revision version: " followed by the version.
    QString description() const;

    // The number of colours that revision colour indexes choose from.
    static constexpr int colorCount = 9;

private:
    Root *m_cachedRoot = nullptr;
    Page *m_firstPage = nullptr;
    bool m_cachedPageHeader = false;
    PageHeader *m_cachedPageHeaderValue = nullptr;
    bool m_cachedPageFooter = false;
    PageFooter *m_cachedPageFooterValue = nullptr;
};
