// The page frame of the shown revision: page locks, paper size and margins, and the ruler's indent
// markers with the bounds of their drags.
#include "Editor/EditorPageFrame.h"

#include "Editor/EditorController.h"

#include "Editor/NotchKind.h"
#include "Layout/PageContainer.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/DualStatement.h"
#include "Model/Geometry.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Statement.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Selection/Selection.h"
#include "Templates/Template.h"

#include "Foundation/FatalError.h"

#include <QSizeF>

#include <algorithm>

namespace {

// One inch: the least distance of a marker from the paper edge and the least width between markers.
constexpr double markerEdge = 72;
// The bounds that keep page cutting sound: sides of at least one inch and at most 200 inches, and at
// least one inch of text height between the top and the bottom margin.
constexpr double smallestPaperSide = 72;
constexpr double largestPaperSide = 14400;
constexpr double smallestTextHeight = 72;
constexpr double smallestFooterMargin = 20;

// The Statement that holds the item (the item itself when it is one); null outside any.
const BaseItem *statementOf(const BaseItem &item)
{
    for (const BaseItem *walk = &item; walk; walk = walk->parent()) {
        if (dynamic_cast<const Statement *>(walk))
            return walk;
    }
    return nullptr;
}

bool belowDualStatement(const BaseItem &item)
{
    for (const BaseItem *walk = item.parent(); walk; walk = walk->parent()) {
        if (dynamic_cast<const DualStatement *>(walk))
            return true;
    }
    return false;
}

// The paper and margins a revision is laid out with, in points.
struct PageFrame
{
    double paperWidth = Geometry::defaultPaperSize;
    double paperHeight = Geometry::defaultPaperSize;
    double top = Geometry::defaultMargin;
    double bottom = Geometry::defaultMargin;
    double header = Geometry::defaultMargin;
    double footer = Geometry::defaultMargin;
};

// The revision's geometry; for a revision without one (a damaged document), the default paper with the
// template's top and bottom margins.
PageFrame pageFrame(const Revision &revision, const PackageManager &packageManager)
{
    PageFrame frame;
    if (const Geometry *geometry = revision.geometry()) {
        frame.paperWidth = geometry->paperWidth();
        frame.paperHeight = geometry->paperHeight();
        frame.top = geometry->marginTop();
        frame.bottom = geometry->marginBottom();
        frame.header = geometry->marginHeader();
        frame.footer = geometry->marginFooter();
        return frame;
    }
    if (const auto documentTemplate = packageManager.documentTemplate(); documentTemplate && documentTemplate->geometry) {
        frame.top = documentTemplate->geometry->top;
        frame.bottom = documentTemplate->geometry->bottom;
    }
    return frame;
}

// The geometry to write to; a revision without one first gets one with the values it was read with.
Geometry &writableGeometry(Revision &revision, const PackageManager &packageManager)
{
    if (Geometry *geometry = revision.geometry())
        return *geometry;
    ObjectContext *context = revision.context();
    if (!context)
        fatalError(QStringLiteral("The shown revision belongs to no object context"));
    const PageFrame frame = pageFrame(revision, packageManager);
    auto *geometry = context->insert<Geometry>();
    geometry->setPaperWidth(float(frame.paperWidth));
    geometry->setPaperHeight(float(frame.paperHeight));
    geometry->setMarginTop(float(frame.top));
    geometry->setMarginBottom(float(frame.bottom));
    geometry->setMarginHeader(float(frame.header));
    geometry->setMarginFooter(float(frame.footer));
    revision.setGeometry(geometry);
    return *geometry;
}

// One margin of the shown revision written as an undo step of its own; a value the frame already has
// writes nothing and leaves no step (the margins sheet stores every field when it closes).
void setMargin(EditorController &controller, double shown, double margin, void (Geometry::*store)(const float &))
{
    if (float(shown) == float(margin))
        return;
    controller.structuralEdit(QStringLiteral("Change Margins"), [&] {
        (writableGeometry(controller.revision(), controller.packageManager()).*store)(float(margin));
    });
}

// The selection touches both columns of a dual dialogue: among the items below a DualStatement, one
// lies in another Statement than the first one met.
bool spansDualColumns(const Selection &selection)
{
    const BaseItem *firstColumn = nullptr;
    bool met = false;
    bool spans = false;
    selection.walk(WalkOptions{.includeCollapsed = true}, [&](BaseItem &item) {
        if (spans || !belowDualStatement(item))
            return;
        const BaseItem *column = statementOf(item);
        if (!met) {
            met = true;
            firstColumn = column;
        } else if (column != firstColumn) {
            spans = true;
        }
    });
    return spans;
}

// The selection starts in a dual-dialogue column and ends in the same one.
bool withinOneDualColumn(const Selection &selection)
{
    const BaseItem *start = selection.startItem();
    const BaseItem *end = selection.endItem();
    return start && end && belowDualStatement(*start) && statementOf(*start) == statementOf(*end);
}

} // namespace

// --- Page locks
//
// Each command is one undo step that puts the caret back; the relayout runs inside it, so that the
// pages it makes or drops go with the lock.

void EditorPageFrame::lockPages()
{
    if (!m_context.controller.editable())
        return;
    m_context.controller.structuralEdit(QStringLiteral("Lock All Pages"), [this] {
        for (Page *page : m_context.controller.chain())
            m_context.pages.lock(*page);
        m_context.proxies.relayout();
    });
}

void EditorPageFrame::lockAPages()
{
    if (!m_context.controller.editable())
        return;
    m_context.controller.structuralEdit(QStringLiteral("Lock All A-Pages"), [this] {
        for (Page *page : m_context.controller.chain())
            if (page->isAPage())
                m_context.pages.lock(*page);
        m_context.proxies.relayout();
    });
}

void EditorPageFrame::unlockAPages()
{
    if (!m_context.controller.editable())
        return;
    m_context.controller.structuralEdit(QStringLiteral("Unlock All A-Pages"), [this] {
        for (Page *page : m_context.controller.chain())
            if (page->isAPage())
                m_context.pages.unlock(*page);
        m_context.proxies.relayout();
    });
}

void EditorPageFrame::unlockPages(bool inAllRevisions)
{
    if (!m_context.controller.editable())
        return;
    m_context.controller.structuralEdit(QStringLiteral("Unlock All Pages"), [this, inAllRevisions] {
        for (Page *page : m_context.controller.chain())
            m_context.pages.unlock(*page);
        if (inAllRevisions)
            m_context.pages.eachIncludingAllRevisions([this](Page &page) { m_context.pages.unlock(page); });
        m_context.proxies.relayout();
    });
}

void EditorPageFrame::lockPage()
{
    if (!m_context.controller.editable())
        return;
    m_context.controller.structuralEdit(QStringLiteral("Lock Page"), [this] {
        if (Page *page = m_context.selection.page())
            m_context.pages.lock(*page);
        m_context.proxies.relayout();
    });
}

void EditorPageFrame::unlockPage()
{
    if (!m_context.controller.editable())
        return;
    m_context.controller.structuralEdit(QStringLiteral("Unlock Page"), [this] {
        for (Proxy *proxy : m_context.proxies.allProxies())
            EditorController::markForMeasuring(*proxy);
        if (Page *page = m_context.selection.page())
            m_context.pages.unlock(*page);
        m_context.proxies.relayout();
    });
}

bool EditorPageFrame::pageIsLocked() const
{
    const Page *page = m_context.selection.page();
    return page && page->managedLocked();
}

bool EditorPageFrame::atLeastOnePageLocked() const
{
    const std::vector<Page *> all = m_context.controller.chain();
    return std::any_of(all.begin(), all.end(), [](const Page *page) { return page->managedLocked(); });
}

bool EditorPageFrame::atLeastOneAPageLocked() const
{
    const std::vector<Page *> all = m_context.controller.chain();
    return std::any_of(all.begin(), all.end(),
                       [](const Page *page) { return page->managedLocked() && page->isAPage(); });
}

bool EditorPageFrame::atLeastOneAPageUnlocked() const
{
    const std::vector<Page *> all = m_context.controller.chain();
    return std::any_of(all.begin(), all.end(),
                       [](const Page *page) { return !page->managedLocked() && page->isAPage(); });
}

bool EditorPageFrame::allPagesAreLocked() const
{
    const std::vector<Page *> all = m_context.controller.chain();
    return std::all_of(all.begin(), all.end(), [](const Page *page) { return page->managedLocked(); });
}

// --- Paper and margins

void EditorPageFrame::setPageSize(const QSizeF &size)
{
    if (!m_context.controller.editable())
        return;
    const PageFrame frame = pageFrame(m_context.controller.revision(), m_context.session);
    const double height = std::clamp(size.height(), smallestPaperSide, largestPaperSide);
    const double width = std::clamp(size.width(), smallestPaperSide, largestPaperSide);
    if (float(frame.paperHeight) == float(height) && float(frame.paperWidth) == float(width))
        return;
    m_context.controller.structuralEdit(QStringLiteral("Change Page Size"), [&] {
        Geometry &geometry = writableGeometry(m_context.controller.revision(), m_context.session);
        // Paper too short for its margins: both shrink in proportion until an inch of text fits.
        const double top = geometry.marginTop();
        const double bottom = geometry.marginBottom();
        const double room = height - smallestTextHeight;
        if (top + bottom > room) {
            const double scale = top + bottom > 0 ? room / (top + bottom) : 0;
            geometry.setMarginTop(float(top * scale));
            geometry.setMarginBottom(float(bottom * scale));
        }
        geometry.setPaperHeight(float(height));
        geometry.setPaperWidth(float(width));
    });
}

double EditorPageFrame::topMargin() const
{
    return pageFrame(m_context.controller.revision(), m_context.session).top;
}

double EditorPageFrame::bottomMargin() const
{
    return pageFrame(m_context.controller.revision(), m_context.session).bottom;
}

double EditorPageFrame::headerMargin() const
{
    return pageFrame(m_context.controller.revision(), m_context.session).header;
}

double EditorPageFrame::footerMargin() const
{
    return pageFrame(m_context.controller.revision(), m_context.session).footer;
}

void EditorPageFrame::setMarginTop(double top)
{
    if (!m_context.controller.editable())
        return;
    const PageFrame frame = pageFrame(m_context.controller.revision(), m_context.session);
    const double largest = std::max(0.0, frame.paperHeight - frame.bottom - smallestTextHeight);
    setMargin(m_context.controller, frame.top, std::clamp(top, 0.0, largest), &Geometry::setMarginTop);
}

void EditorPageFrame::setMarginBottom(double bottom)
{
    if (!m_context.controller.editable())
        return;
    const PageFrame frame = pageFrame(m_context.controller.revision(), m_context.session);
    const double largest = std::max(0.0, frame.paperHeight - frame.top - smallestTextHeight);
    setMargin(m_context.controller, frame.bottom, std::clamp(bottom, 0.0, largest), &Geometry::setMarginBottom);
}

void EditorPageFrame::setMarginHeader(double header)
{
    if (!m_context.controller.editable())
        return;
    setMargin(m_context.controller, headerMargin(), std::max(header, 0.0), &Geometry::setMarginHeader);
}

void EditorPageFrame::setMarginFooter(double footer)
{
    if (!m_context.controller.editable())
        return;
    setMargin(m_context.controller, footerMargin(), std::max(footer, smallestFooterMargin), &Geometry::setMarginFooter);
}

// --- Ruler markers

void EditorPageFrame::left(double x, MarkerMove move)
{
    // Without a selection there is nothing to indent, and no undo step to leave.
    if (!m_context.controller.editable() || !m_context.selection.exists())
        return;
    moveMarker(move, [this, x] {
        const WalkOptions withCaret{.includeCollapsed = true};
        m_context.selection.walk(withCaret, [this](BaseItem &item) { m_context.pages.unlockPage(item); });
        const bool spans = spansDualColumns(m_context.selection);
        m_context.selection.walk(withCaret, [&](BaseItem &item) {
            if (!(spans && item.inside(1)))
                item.setLeft(x);
        });
    });
}

void EditorPageFrame::right(double x, MarkerMove move)
{
    if (!m_context.controller.editable() || !m_context.selection.exists())
        return;
    moveMarker(move, [this, x] {
        const WalkOptions withCaret{.includeCollapsed = true};
        m_context.selection.walk(withCaret, [this](BaseItem &item) { m_context.pages.unlockPage(item); });
        const bool spans = spansDualColumns(m_context.selection);
        const double paperWidth = m_context.controller.paperWidthPts();
        m_context.selection.walk(withCaret, [&](BaseItem &item) {
            if (!(spans && item.inside(0)))
                item.setRight(paperWidth - x);
        });
    });
}

void EditorPageFrame::moveMarker(MarkerMove move, const std::function<void()> &edit)
{
    if (move == MarkerMove::beginsDrag)
        m_context.controller.structuralEdit(QStringLiteral("Change Indents"), edit);
    else
        m_context.controller.pushSelection(edit);
}

double EditorPageFrame::minXForRightMarker() const
{
    const Selection &caret = m_context.selection;
    if (!caret.exists())
        return 0;
    if (caret.collapsed()) {
        const double left = caret.startItem()->left();
        return left > 0 ? markerEdge + left : markerEdge;
    }
    // The walk from the first to the last node, with the containers met on the way up; none when the
    // last node lies before the first.
    double largest = 0;
    caret.walk(WalkOptions{}, [&largest](BaseItem &item) { largest = std::max(largest, item.left()); });
    return markerEdge + largest;
}

double EditorPageFrame::maxXForLeftMarker() const
{
    const Selection &caret = m_context.selection;
    if (!caret.exists())
        return 0;
    double bound = caret.maxXForLeftMarker(m_context.controller.paperWidthPts() - markerEdge);
    if (withinOneDualColumn(caret))
        bound = std::min(bound, caret.startItem()->dualMax());
    return bound;
}

double EditorPageFrame::maxXForRightMarker() const
{
    const Selection &caret = m_context.selection;
    if (!caret.exists())
        return 0;
    double bound = m_context.controller.paperWidthPts() - markerEdge;
    if (withinOneDualColumn(caret))
        bound = std::min(bound, caret.startItem()->dualMax());
    return bound;
}

double EditorPageFrame::minXForLeftMarker() const
{
    const Selection &caret = m_context.selection;
    if (!caret.exists())
        return 0;
    if (withinOneDualColumn(caret) && caret.startItem()->inside(1))
        return std::max(markerEdge, caret.startItem()->dualMin());
    return markerEdge;
}

double EditorPageFrame::leftMarkerPos() const
{
    return m_context.selection.leftMarkerPos().value_or(0);
}

double EditorPageFrame::rightMarkerPos() const
{
    return m_context.selection.rightMarkerPos().value_or(0);
}
