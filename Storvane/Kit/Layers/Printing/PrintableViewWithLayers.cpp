/*
 * Cuts a layer tree into pages and prints them on a paged device or into a PDF file. The content
 * box and the page size together give the page count, the rectangle of each page and the one-page
 * scale. printToPdf() wraps a file around printPages(), which lends the view its paper for the
 * length of the loop, then maps each rectangle onto the sheet and draws the whole tree under a
 * clip. The paper has to be set before size or scale is read, as both can depend on it.
 */
#include "Kit/Layers/Printing/PrintableViewWithLayers.h"

#include "Kit/Layers/Layer.h"
#include "Kit/Layers/Printing/LayerPrinting.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

bool isPageSide(qreal side)
{
    return std::isfinite(side) && side > 0;
}

// A column or row more than the whole pages `length` holds.
int pagesAlong(qreal length, qreal page)
{
    // Content of 1200 on pages of 500 gives floor(2.4) + 1 = 3, and an exact 1000 gives 3 as well.
    // An empty length gives one page.
    const qreal whole = std::floor(length / page);
    if (!std::isfinite(whole) || whole < 0)
        return 1;
    return int(std::min<qreal>(whole, 1e6)) + 1;
}

// Restores the view's paper and scaling when the page loop ends, however it ends.
class PrintingPaper
{
public:
    PrintingPaper(PrintableViewWithLayers &view, const QSizeF &paper)
        : m_view(view)
    {
        m_view.setPrintingPaperSize(paper);
        // Assigning the mode its own value runs the scaling again for the page this paper gives,
        // so the paper has to be set first.
        m_view.setOnePage(m_view.onePage());
    }
    ~PrintingPaper()
    {
        m_view.setPrintingPaperSize(std::nullopt);
        m_view.setOnePage(m_view.onePage());
    }
    PrintingPaper(const PrintingPaper &) = delete;
    PrintingPaper &operator=(const PrintingPaper &) = delete;

private:
    PrintableViewWithLayers &m_view;
};

} // namespace

PrintableViewWithLayers::PrintableViewWithLayers(const Layer &root, std::optional<QSizeF> fixedPageSize, Include include)
    : m_root(root)
    , m_include(std::move(include))
    , m_fixedPageSize(fixedPageSize)
{
}

void PrintableViewWithLayers::setOnePage(bool onePage)
{
    m_onePage = onePage;
    resetScaling();
    if (!onePage)
        return;
    const QSizeF page = pageSize();
    const QRectF box = contentBox();
    // The tighter side decides: a box of 1080 × 720 on a page of 540 × 720 gives min(1, 0.5) =
    // 0.5. If one side of the box is zero, the other sets the scale.
    const qreal fit = std::min(page.height() / box.height(), page.width() / box.width());
    // An empty content box has nothing to fit: it prints at natural size.
    m_scale = std::isfinite(fit) && fit > 0 ? fit : 1;
    m_drawingScale = m_scale;
}

QSizeF PrintableViewWithLayers::pageSize() const
{
    QSizeF page(defaultPageSide, defaultPageSide);
    if (m_fixedPageSize)
        page = *m_fixedPageSize;
    else if (m_paper)
        page = QSizeF(m_paper->width() - 72, m_paper->height() - 72);
    if (!isPageSide(page.width()) || !isPageSide(page.height()))
        return QSizeF(defaultPageSide, defaultPageSide);
    return page;
}

QRectF PrintableViewWithLayers::contentBox() const
{
    QRectF box;
    bool any = false;
    for (const auto &sublayer : m_root.sublayers()) {
        if (m_include && !m_include(*sublayer))
            continue;
        box = any ? box.united(sublayer->frame()) : sublayer->frame();
        any = true;
    }
    if (!any)
        return QRectF();
    return box.translated(contentShift, contentShift);
}

int PrintableViewWithLayers::pageCols() const
{
    return pagesAlong(contentBox().width(), pageSize().width());
}

int PrintableViewWithLayers::pageRows() const
{
    return pagesAlong(contentBox().height(), pageSize().height());
}

int PrintableViewWithLayers::pageCount() const
{
    return m_onePage ? 1 : pageCols() * pageRows();
}

QRectF PrintableViewWithLayers::rectForPage(int page) const
{
    const QRectF box = contentBox();
    if (m_onePage)
        return box.adjusted(-pageMargin, -pageMargin, pageMargin, pageMargin);
    // Pages step by their size less the overlap: with pages of 500, an overlap of 10 and a box
    // starting at x = 5, the left edges are -15, 475 and 965.
    const QSizeF size = pageSize();
    // A page number below 1 is taken as 1. With 3 columns, page 5 has index 4: column 1 of row 1,
    // both from 0.
    const int index = std::max(page, 1) - 1;
    const int column = index % pageCols();
    const int row = index / pageCols();
    // y-up: the top row's upper edge is the content box's, and each row lies a page lower.
    return QRectF(box.left() - pageMargin + column * (size.width() - m_overlap),
                  box.bottom() - size.height() - row * (size.height() - m_overlap), size.width(), size.height());
}

void PrintableViewWithLayers::draw(QPainter &painter) const
{
    LayerPrinting::drawForPrinting(painter, m_root);
}

bool printPages(PrintableViewWithLayers &view, QPagedPaintDevice &device)
{
    const QPageLayout layout = device.pageLayout();
    const QSizeF paper = layout.fullRect(QPageLayout::Point).size();
    PrintingPaper running(view, paper);

    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Raster devices (a preview, a raster printer) would otherwise drop lines thinner than a pixel,
    // such as the arrows and grid of a board scaled onto one page.
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter's origin is the corner of the device's paint rectangle; the layout is in points.
    const qreal pixelsPerPoint = device.logicalDpiX() / 72.0;
    const int resolution = device.logicalDpiX();
    // How far the paint rectangle lies inside the sheet; subtracted below so that positions count
    // from the sheet's corner.
    const QPointF paintOrigin = layout.paintRectPixels(resolution).topLeft() - layout.fullRectPixels(resolution).topLeft();
    const QSizeF page = view.pageSize();
    // Paper of 612 × 792 and a page of 540 × 720 give (36, 36). A fixed page larger than the paper
    // starts at the corner.
    const QPointF pageOrigin(std::max<qreal>(0, (paper.width() - page.width()) / 2),
                             std::max<qreal>(0, (paper.height() - page.height()) / 2));
    const qreal scale = view.drawingScale();

    const int count = view.pageCount();
    for (int n = 1; n <= count; ++n) {
        if (n > 1 && !device.newPage()) {
            painter.end();
            return false;
        }
        // In one-page mode the scale fits the box without its margin, so the area can overhang the
        // page: a box 1080 wide at 0.5 has an area 560 wide on a page of 540. It starts 10 points
        // left of the page, which puts the box exactly on the page's edge.
        const QRectF area = view.rectForPage(n);
        // The printed area centred on the page: in tiled mode it is the page; in one-page mode the
        // content box with its margin, scaled.
        const QPointF corner = pageOrigin
            + QPointF((page.width() - area.width() * scale) / 2, (page.height() - area.height() * scale) / 2);
        painter.save();
        // Points of the tree pass through these steps from last to first: the area's upper left
        // corner goes to (0, 0), y is flipped and scaled, the result is placed on the sheet, and
        // points become device pixels.
        painter.translate(-paintOrigin);
        painter.scale(pixelsPerPoint, pixelsPerPoint);
        painter.translate(corner);
        painter.scale(scale, -scale);
        painter.translate(-area.left(), -area.bottom());
        // Given in the tree's coordinates, so it comes after the transform. Layers also test this
        // clip to skip drawing when wholly outside it.
        painter.setClipRect(area);
        view.draw(painter);
        painter.restore();
    }
    return painter.end();
}

QString printToPdf(PrintableViewWithLayers &view, const QString &filePath, const QSizeF &paperSize)
{
    if (!(paperSize.width() > 0 && paperSize.height() > 0 && std::isfinite(paperSize.width())
          && std::isfinite(paperSize.height())))
        return QCoreApplication::translate("LayerPrinting", "The paper size is not valid.");
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return QCoreApplication::translate("LayerPrinting", "The PDF file could not be written: %1").arg(file.errorString());
    bool printed = false;
    {
        // The inner scope destroys the writer before the file it writes to is committed or
        // cancelled.
        QPdfWriter writer(&file);
        writer.setCreator(QCoreApplication::applicationName());
        // ExactMatch keeps the size as given, where the default policy could settle on a standard
        // size close to it.
        writer.setPageLayout(QPageLayout(QPageSize(paperSize, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait, QMarginsF()));
        printed = printPages(view, writer);
    }
    if (!printed) {
        file.cancelWriting();
        return QCoreApplication::translate("LayerPrinting", "The pages could not be printed into the PDF file.");
    }
    if (!file.commit())
        return QCoreApplication::translate("LayerPrinting", "The PDF file could not be written: %1").arg(file.errorString());
    return {};
}
