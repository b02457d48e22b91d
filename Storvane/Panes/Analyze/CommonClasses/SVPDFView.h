#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

class QPdfDocument;
class QScrollArea;

// One page of the document of an SVPDFView. It draws its page itself, scaled to its own width, over the
// report paper colour. The page is rendered when it is painted, once per scale and device pixel ratio:
// the picture is kept until the scale changes, so scrolling back over a page draws the kept picture.
class SVPDFPage : public QWidget
{
    Q_OBJECT

public:
    SVPDFPage(std::shared_ptr<QPdfDocument> pdfDoc, int pageNumber, const QSizeF &size, qreal scale,
              QWidget *parent = nullptr);

    const std::shared_ptr<QPdfDocument> &pdfDoc() const { return m_pdfDoc; }
    // From 0.
    int pageNumber() const { return m_pageNumber; }
    qreal scale() const { return m_scale; }
    // A new scale drops the kept picture; the page is rendered anew when it is next painted.
    void setScale(qreal scale);

    // Paint passes, and how many of them had to render the page; for tests and benchmarks.
    int debugCounter() const { return m_debugCounter; }
    int renderCount() const { return m_renderCount; }
    bool hasRenderedPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<QPdfDocument> m_pdfDoc;
    int m_pageNumber;
    qreal m_scale;
    QImage m_picture;
    int m_debugCounter = 0;
    int m_renderCount = 0;
};

// Every page of a PDF document one below the other, as wide as the scroll area that holds the view (its
// widget, inside the viewport: the clip view). The pages are laid out as the unflipped frames of the
// report view (y upwards, the first page at the top, frames made whole outwards) and flipped once into
// Qt's coordinates; pages are 10 × scale apart, the view is as high as all pages with their gaps,
// without the fraction, and `margin` wide on either side.
//
// The view follows its viewport's width: a resized viewport re-scales and moves the same page widgets
// (no page is rendered until it is painted). Showing a document, or entering a scroll area, makes the
// page widgets anew. The children of the view are its pages, in page order. Main thread only.
class SVPDFView : public QWidget
{
    Q_OBJECT

public:
    explicit SVPDFView(QWidget *parent = nullptr);
    ~SVPDFView() override;

    using QWidget::update;

    const std::shared_ptr<QPdfDocument> &pdfDocument() const { return m_pdfDocument; }
    qreal margin() const { return m_margin; }
    // The size of one page in PDF points; none until set().
    std::optional<QSizeF> pageSize() const { return m_pageSize; }
    qreal scale() const { return m_scale; }
    void setScale(qreal scale) { m_scale = scale; }
    void setMargin(qreal margin) { m_margin = margin; }
    // The gap between two pages.
    qreal separation() const { return 10 * m_scale; }

    // Must come before a document is shown. A size without a positive, finite width and height is a
    // fault of the caller.
    void set(const QSizeF &pageSize, qreal margin);
    // Shows the document, page widgets made anew. Inside a scroll area the scale first follows its width.
    void update(std::shared_ptr<QPdfDocument> doc);
    // Lays the page widgets out again for the current scale and margin, keeping them.
    void updateSize();
    // Fits the pages to the viewport's width; then lays out the same pages (justResize) or makes them anew.
    void zoom(bool justResize);

    // n × (h + g) − g without its fraction, h and g scaled; 0 without a document.
    int totalHeight() const;
    // The scroll area's viewport when the view is its widget; null otherwise.
    QWidget *clipView() const;
    // How far the top of the visible area lies below the top of the view; none outside a scroll area.
    std::optional<int> topDistance() const;
    // Scrolls so that the visible area starts `y` below the top of the view (as far as the view allows).
    void scroll(int y);

    // Printing: pages 1 to the number of pages, and the frame of a page (from 1) in the view.
    std::pair<int, int> knowsPageRange() const;
    QRect rectForPage(int page) const;

    QList<SVPDFPage *> pages() const;
    QScrollArea *enclosingScrollView() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int pageCount() const;
    QSizeF scaledPage() const;
    // The frame of page i (from 0) in Qt's coordinates of the view.
    QRect pageFrame(int index, int total) const;
    void resizeToPages(int total);
    void fitScaleToWidth();
    void followViewport();

    std::shared_ptr<QPdfDocument> m_pdfDocument;
    qreal m_margin = 0;
    std::optional<QSizeF> m_pageSize;
    qreal m_scale = 1.0;
    QPointer<QWidget> m_observedViewport;
};
