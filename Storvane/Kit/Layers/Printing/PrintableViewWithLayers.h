#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class Layer;
class QPagedPaintDevice;
class QPainter;

// What a layer board prints: the tree under a root layer, cut into pages. The view decides the page
// count and the rectangle of each page itself, in the root's coordinates (y-up), and draws the tree
// with the vector printing of LayerPrinting.
//
// Two modes: one page, where the whole content is scaled down onto a single page, and tiled pages at
// natural size (one unit a point), laid out in columns and rows from the top row down, each row from
// the left, neighbouring pages overlapping by overlap() points.
//
// The content box is the union of the frames of the root's direct sublayers that `include` accepts,
// shifted by 5 points in x and y (empty when none is accepted); every shown layer prints all the same.
//
// The page size is the fixed one when given; otherwise, while printPages() runs, the paper less an
// inch each way; otherwise 500 × 500. A size that is not finite and positive gives 500 × 500 too.
//
// The view keeps a reference to the root: the root must outlive it. Main thread only.
class PrintableViewWithLayers
{
public:
    using Include = std::function<bool(const Layer &)>;

    static constexpr qreal defaultPageSide = 500;
    // Between the content box and the page's edges in one-page mode, and left of the first column.
    static constexpr qreal pageMargin = 20;
    static constexpr qreal contentShift = 5;

    // `include` null accepts every direct sublayer.
    PrintableViewWithLayers(const Layer &root, std::optional<QSizeF> fixedPageSize, Include include);

    const Layer &rootLayer() const { return m_root; }

    // Assigning runs the scaling: back to 1:1, then in one-page mode the scale that fits the content
    // box onto the page, both ways. An empty content box keeps the scale at 1.
    bool onePage() const { return m_onePage; }
    void setOnePage(bool onePage);
    qreal overlap() const { return m_overlap; }
    void setOverlap(qreal overlap) { m_overlap = overlap; }

    // The one-page scale last computed. setScale() only stores a value; the drawing scale follows
    // setOnePage().
    qreal scale() const { return m_scale; }
    void setScale(qreal scale) { m_scale = scale; }
    // Points on paper per unit of the tree: 1, or the one-page scale in one-page mode.
    qreal drawingScale() const { return m_drawingScale; }
    // Back to one point per unit.
    void resetScaling() { m_drawingScale = 1; }

    QSizeF pageSize() const;
    QRectF contentBox() const;
    // The tiled layout: a column more than the whole pages the content box's width holds, a row more
    // than its height holds (the overlap and the margin not counted).
    int pageCols() const;
    int pageRows() const;
    // 1 in one-page mode, columns × rows otherwise.
    int pageCount() const;
    // The rectangle of the tree to print on page `page` (from 1), see the header.
    QRectF rectForPage(int page) const;

    // Prints the whole tree into the painter, in the root's coordinates.
    void draw(QPainter &painter) const;

    // The paper of the running print in points, set by printPages() while it runs.
    std::optional<QSizeF> printingPaperSize() const { return m_paper; }
    void setPrintingPaperSize(std::optional<QSizeF> paper) { m_paper = paper; }

private:
    const Layer &m_root;
    Include m_include;
    qreal m_scale = 1;
    qreal m_drawingScale = 1;
    std::optional<QSizeF> m_fixedPageSize;
    std::optional<QSizeF> m_paper;
    qreal m_overlap = 0;
    bool m_onePage = false;
};

// The page loop: prints every page of the view onto the device (a QPrinter, a QPdfWriter; also from a
// QPrintPreviewWidget's paintRequested), one sheet a page. The page is the paper less an inch each way
// (or the fixed page size) centred on the sheet; rectForPage(n) is mapped onto it upright, at the
// drawing scale, clipped to the page. In one-page mode the scale is computed for this paper first.
// False when the device cannot be painted on or refuses a page.
[[nodiscard]] bool printPages(PrintableViewWithLayers &view, QPagedPaintDevice &device);

// Prints the view into a PDF file on paper of `paperSize` points. The file is written whole or not at
// all: on any failure the file is left as it was (absent when it was absent). Answers an error a user
// can read, or an empty string.
[[nodiscard]] QString printToPdf(PrintableViewWithLayers &view, const QString &filePath, const QSizeF &paperSize);
