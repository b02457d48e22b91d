#pragma once

#include "Model/Revisionable.h"
#include "Model/Ruler.h"

#include <QHash>
#include <QSizeF>
#include <QString>

#include <optional>

class BaseItem;
class LockInfo;
class PageContainer;
class Revision;

// One page of one revision, as the layout cut it: number, label, lock and size are stored so that they
// are kept with the document and carried into new revisions. The pages of a revision form one chain.
// The layout keeps further state on the page object in memory; change stars are recorded here.
class Page : public Revisionable
{
    STORVANE_ENTITY(Page, Revisionable)
public:
    STORVANE_ATTRIBUTE(qint64, managedNumber, setManagedNumber)
    STORVANE_ATTRIBUTE(QString, label, setLabel)
    STORVANE_ATTRIBUTE(bool, managedLocked, setManagedLocked)
    STORVANE_ATTRIBUTE(float, managedSizeWidth, setManagedSizeWidth)
    STORVANE_ATTRIBUTE(float, managedSizeHeight, setManagedSizeHeight)
    STORVANE_TO_ONE(Page, next, setNext)
    STORVANE_TO_ONE(Page, previous, setPrevious)
    // The lock records of the items laid out on this page.
    STORVANE_TO_MANY(LockInfo, lockInfosLayoutAt, addToLockInfosLayoutAt, removeFromLockInfosLayoutAt)

    // In-memory state kept by the layout.
    virtual std::optional<QString> scene() const { return m_scene; }
    virtual void setScene(const std::optional<QString> &scene) { m_scene = scene; }
    virtual int isTitle() const { return m_isTitle; }
    virtual void setIsTitle(int isTitle) { m_isTitle = isTitle; }
    virtual bool empty() const { return m_empty; }
    virtual void setEmpty(bool empty) { m_empty = empty; }
    // The number of the page: `managedNumber`.
    virtual qint64 offset() const { return managedNumber(); }
    virtual void setOffset(qint64 offset) { setManagedNumber(offset); }
    virtual QSizeF size() const;
    virtual void setSize(const QSizeF &size);
    // The page container of the layout that owns the page object; not owned.
    virtual PageContainer *container() const { return m_container; }
    virtual void setContainer(PageContainer *container) { m_container = container; }
    virtual const QHash<BaseItem *, Revision *> &starredItems() const { return m_starredItems; }
    // Writes a title line and this page and every following one to standard output.
    virtual void debug(const QString &title) const;
    // The layout position at the top margin of the page (70 without revision or geometry).
    virtual Ruler top();

    // The label is a page label of its own: not empty and not a plain decimal number ("12A").
    bool isAPage() const;
    // The page height minus the bottom margin of the revision's geometry (70 without).
    double contentBottom() const;

    // Records that the item shows a change of the revision on this page; a star of a newer revision
    // replaces an older one.
    void addToStarred(BaseItem *item, Revision *revision);
    void removeFromStarred(BaseItem *item);
    // The newest revision among the stars; null without stars.
    Revision *hasStarredItems() const;

    // "Page: ", number, label, a short id and the ids of the neighbours.
    QString description() const;
    // The short id of the page in descriptions.
    int shortId() const;

protected:
    // The layout's in-memory state starts anew when the page is read next.
    void willTurnIntoFault() override;

private:
    std::optional<QString> m_scene;
    int m_isTitle = 0;
    bool m_empty = true;
    PageContainer *m_container = nullptr;
    QHash<BaseItem *, Revision *> m_starredItems;
};
