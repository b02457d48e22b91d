#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QWidget>

#include <future>
#include <memory>
#include <optional>
#include <utility>

class QPdfDocument;
class QScrollArea;
class QThreadPool;

// One page of the document of an SVPDFView. It draws its page itself, scaled to its own width, over the
// report paper colour. The page is rendered when it is painted, once per scale and device pixel ratio,
// unless its view rendered it ahead: the picture is kept until the scale changes, so scrolling back over
// a page draws the kept picture.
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

    // The size in device pixels of the picture the page needs now.
    QSize picturePixels() const;
    // True when the page has no picture of picturePixels().
    bool needsPicture() const;
    // A picture rendered ahead for `pixels`; ignored unless the page still needs exactly that size.
    void takePicture(QImage picture, const QSize &pixels);

    // Paint passes, and how many of them had to render the page; for tests and benchmarks.
    int debugCounter() const { return m_debugCounter; }
    int renderCount() const { return m_renderCount; }
    bool hasRenderedPicture() const { return !m_picture.isNull(); }
    // True when the kept picture is of the size the page needs now.
    bool hasCurrentPicture() const { return !m_picture.isNull() && !needsPicture(); }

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
// (no page is rendered then). Showing a document, or entering a scroll area, makes the page widgets anew.
// The children of the view are its pages, in page order. Main thread only.
//
// Rendering ahead: once the event loop is idle after a change of scale, document or scroll position, one
// worker thread renders, page by page, the pages in view and within one screen below and above it that
// have no picture for the scale in use, so that scrolling on finds them drawn. A page painted while the
// worker renders it takes the worker's picture rather than rendering it twice; any other page without a
// picture is rendered as it is painted, as before. Pdfium renders one page at a time in the process.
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

    // True while pages near the visible area still wait for their pictures (rendering ahead); for tests
    // and benchmarks, which let the loop idle until it is false.
    bool rendersAhead() const;
    // Pages whose pictures were rendered ahead; for tests and benchmarks.
    int renderedAheadCount() const { return m_renderedAhead; }
    // Called by a page that paints without a picture: the picture the worker renders for it, if it
    // renders exactly that page at that size (waiting for it); none otherwise.
    std::optional<QImage> pictureRenderedAhead(const SVPDFPage *page, const QSize &pixels);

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
    void scheduleRenderAhead();
    void renderNextAhead();
    // The pages within one screen of the visible area that need a picture: those in view first, then
    // the ones below, then the ones above.
    QList<SVPDFPage *> pagesWanted() const;

    std::shared_ptr<QPdfDocument> m_pdfDocument;
    qreal m_margin = 0;
    std::optional<QSizeF> m_pageSize;
    qreal m_scale = 1.0;
    QPointer<QWidget> m_observedViewport;

    // The page the worker renders, if any.
    struct AheadJob
    {
        QPointer<SVPDFPage> page;
        std::shared_ptr<QPdfDocument> document;
        QSize pixels;
        std::shared_future<QImage> picture;
    };
    std::optional<AheadJob> m_ahead;
    std::optional<quint64> m_aheadTask; // the main queue's task that starts the next page
    std::unique_ptr<QThreadPool> m_worker;
    int m_renderedAhead = 0;
};
