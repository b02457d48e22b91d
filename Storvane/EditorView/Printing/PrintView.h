#pragma once

#include "Editor/EditorDelegate.h"
#include "EditorView/PageViewDelegate.h"

#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class Charakter;
class EditorController;
class PackageManager;
class Page;
class PageView;

// The script as it prints: one page view per page of the controller's shown revision, each at its page's
// offset one below the other, and the choice of the pages to print (every page, the pages with changes,
// or the pages of chosen characters). While attached it follows its controller as a delegate, so that its
// page views stay those of the shown revision. It is never shown: the page loop (PrintPages.h) draws the
// pages it names.
//
// The controller and the package manager must outlive the view, or the view must be detached first (it
// detaches itself when it goes). Main thread only.
class PrintView final : public QWidget, public EditorDelegate, public PageViewDelegate
{
public:
    // The page numbers a job prints: 1 up to `length`.
    struct PageRange
    {
        int location = 1;
        int length = 0;
    };

    PrintView(EditorController &controller, PackageManager &packageManager);
    ~PrintView() override;

    EditorController &controller() const { return *m_controller; }
    PackageManager &packageManager() const { return *m_packageManager; }

    // Joins the controller's delegates and adds a view for every page laid out so far.
    void attach();
    // Leaves the controller's delegates; the page views stay.
    void detach();
    bool attached() const { return m_attached; }

    // The pages to print, in page order; computed on first use and kept until clearPageCache(). With the
    // character restriction on, the pages of the chosen characters, none when no character is chosen;
    // else with onlyPagesWithChanges the pages with change marks; else every page.
    const std::vector<Page *> &allPages();
    void clearPageCache() { m_allPages.reset(); }
    // Pages 1 to the number of allPages().
    PageRange knowsPageRange();
    // The page numbered n (from 1) of allPages(); null outside the range.
    Page *pageNumbered(int n);
    // Page n's printable area (the page less printDelta on every side) in this view's coordinates: the
    // page view's origin plus (25, 25). None outside the range or for a page without a view.
    std::optional<QRectF> rectForPage(int n);
    // Adds a view for every page of allPages() that has none, so that every printed page has one.
    void buildPageViews();

    // A page of the shown revision gets a view, unless it has one.
    void addIfMissingFromCurrentRevision(Page &page);
    // A page that no longer belongs to the shown revision (or was deleted) loses its view; the total size
    // stays.
    void removeIfNotInWrongRevision(Page &page);

    const std::vector<PageView *> &pageViews() const { return m_pageViews; }
    PageView *viewFor(const Page &page) const;
    const std::optional<QRectF> &totalSize() const { return m_totalSize; }

    // The restriction; a change takes effect after clearPageCache().
    std::vector<Charakter *> onlyPagesWithTheseCharacters;
    bool onlyPagesWithChanges = false;
    // Whether the characters restrict the pages at all: on, an empty choice prints nothing.
    bool onlyPagesWithCharacters = false;

    // EditorDelegate
    const void *editorDelegateId() const override { return this; }
    void redisplay(Page &page, const std::optional<QRectF> &rect) override;
    void redisplayEveryPage(Revision &revision) override;
    void modified(Page &page) override;

    // PageViewDelegate: a print view takes no input and draws at zoom 1.
    std::optional<PagePoint> toPagePoint(const QPointF &, PageView &) override { return std::nullopt; }
    void makeFirstResponder() override { }
    void mouseDragged(const PagePoint &) override { }
    double zoomValue() const override { return 1; }
    void setAsActive() override { }
    bool active() const override { return false; }
    void rightClick(const PagePoint &, QMouseEvent &, PageView &) override { }
    bool leftClick(const PagePoint &, QMouseEvent &, PageView &) override { return false; }
    bool left2Click(const PagePoint &, QMouseEvent &, PageView &) override { return false; }

private:
    bool controllerAlive() const;

    EditorController *m_controller;
    std::weak_ptr<const void> m_controllerAlive;
    PackageManager *m_packageManager;
    bool m_attached = false;
    std::vector<PageView *> m_pageViews;
    std::map<const Page *, PageView *> m_viewForPage;
    std::optional<QRectF> m_totalSize;
    std::optional<std::vector<Page *>> m_allPages;
};
