#pragma once

#include "Layout/LayoutHost.h"
#include "Selection/SelectionEditor.h"

#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class Canvas;
class CoreDataNotificationObject;
class Page;
class Revision;

// Everything that shows or follows one editor window (views, panes, inspectors, the window's "Main"
// observer) hears from its EditorController through this interface: which pages to draw again, which
// pages changed, where the selection went, that the revision changed, and the gathered object-store
// change of each dispatcher pass. Every call but editorDelegateId() has an empty default.
//
// A delegate is not owned by the controllers it is registered with: it removes itself with
// EditorController::remove(delegate), and one that is destroyed while still registered is simply no
// longer called (every controller checks the delegate's lifetime before each call). Main thread only.
class EditorDelegate : public PageListener, public SelectionListener
{
public:
    EditorDelegate();
    // A copy is a new delegate with a lifetime of its own.
    EditorDelegate(const EditorDelegate &other);
    EditorDelegate &operator=(const EditorDelegate &other);
    ~EditorDelegate() override;

    // The delegate's identity: two delegates are the same when these are the same object. An adopter
    // normally answers itself.
    virtual const void *editorDelegateId() const = 0;

    // An area of the page (page coordinates), or the whole page without a rectangle, must be drawn again.
    void redisplay(Page &page, const std::optional<QRectF> &rect) override;
    // Every page of the revision must be drawn again, whole: as redisplay(page) for each page of its
    // chain. A delegate that draws pages answers both; a view that holds widgets for the pages near sight
    // only redraws those, so that the call does not walk a chain of a thousand pages. Empty by default,
    // as redisplay is.
    void redisplayEveryPage(Revision &revision) override;
    // A page was created, changed or destroyed, or is handed over again.
    void modified(Page &page) override;
    // An edit was attempted in a revision that is not the last one.
    virtual void triedToModifyLockedRevision();
    // A series of modified(page) calls is complete.
    virtual void commitModifications();
    // The caret moved far; views bring it into sight.
    virtual void bigJump();
    // A clickable element was clicked (for the application's own use).
    virtual void clicked(const QVariant &element);
    // The traits at the caret were changed by a command.
    virtual void traitsChanged();
    // The shown revision was replaced.
    virtual void revisionChanged();
    // A new revision is about to be made.
    virtual void beforeRevisionChange();
    // The object-store changes of one dispatcher pass.
    virtual void coreDataNotification(const CoreDataNotificationObject &info);
    // Views should show the current selection.
    virtual void locate();
    virtual void mouseEntered(Canvas &canvas);
    virtual void mouseLeft(Canvas &canvas);
    // selectionWasChanged and notification come from SelectionListener, with empty defaults.

    // Expires when the delegate is destroyed; the controllers hold it beside the delegate.
    std::weak_ptr<const void> lifetime() const { return m_lifetime; }

private:
    std::shared_ptr<const int> m_lifetime;
};

// A named closure that the dispatcher queues as a pre-action or a post-action. The name is a label only:
// actions of equal names are neither merged nor replaced.
class PMAction
{
public:
    PMAction(QString name, std::function<void()> action)
        : name(std::move(name))
        , action(std::move(action))
    {
    }

    QString name = QStringLiteral("?");
    std::function<void()> action = [] {};
};
