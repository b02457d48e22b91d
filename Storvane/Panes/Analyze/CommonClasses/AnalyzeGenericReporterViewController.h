#pragma once

#include "Panes/Analyze/CommonClasses/ReportRenderer.h"

#include "Editor/EditorDelegate.h"
#include "Editor/EditorDelegateMembership.h"
#include "Reports/FilterObject.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class EditorController;
class ManagedObject;
class NothingToSeeHereView;
class PackageManager;
class QScrollArea;
class ReportSpinner;
class SVPDFView;

// The report panel of an analysis group: it turns the group's elements and filter settings into one HTML
// page (generateHTML, which every group supplies), has the renderer print it to PDF on the report paper,
// writes the PDF to a temporary file and shows it page by page in an SVPDFView inside its scroll area.
// With nothing to report, or when a build fails, a message covers the scroll area instead.
//
// A build runs from the request to the shown PDF or the cover; its spinner appears only once the build
// has run for progressDelayMilliseconds, and stays until it ends. While it runs, further requests are
// retried every 20 ms on the main queue (the last one wins once the build is done); while a pane slides
// in, the build itself waits in 20 ms steps. A build that fails, whose PDF cannot be written
// or opened, or that has not finished after 30 s ends with a message cover and no spinner; the next
// request builds afresh. Deleted objects among the elements are left out before anything else.
//
// A group's page that can take long (startPage) is built in slices of sliceMilliseconds, each next one on
// the idle turn of the event loop, and shared by the light and the shown appearance; a change of the
// document or hiding the panel meanwhile starts the page again. A hidden panel builds its page in one go.
//
// The panel follows the document's changes (as the controller's delegate, while it is shown) by building
// the shown report again, keeping the scroll position; a new selection starts at the first page. Each
// shown report deletes the panel's PDF before it; the panel's last one goes with the panel. Main thread.
class ReportController;

class AnalyzeGenericReporterViewController : public QWidget, public EditorDelegate
{
    Q_OBJECT

public:
    using Elements = QList<ManagedObject *>;

    struct Message
    {
        QString title;
        QString text;
        std::optional<QImage> image;
    };

    static constexpr qint64 retryMilliseconds = 20;
    // How long a build runs before its spinner shows.
    static constexpr qint64 progressDelayMilliseconds = 500;
    // The longest a slice of a sliced page runs before the event loop gets its turn (a slice does at least
    // one piece of work, so tests set 0 to take the page piece by piece).
    qint64 sliceMilliseconds = 40;
    static constexpr qint64 buildTimeLimitMilliseconds = 30000;
    static constexpr qreal paperMargin = 20;

    // Without a renderer, the web renderer of the application.
    explicit AnalyzeGenericReporterViewController(std::unique_ptr<ReportRenderer> renderer = nullptr,
                                                  QWidget *parent = nullptr);
    ~AnalyzeGenericReporterViewController() override;

    // Set by the group before the first report; the controller before the panel is shown.
    void setPackageManager(PackageManager *packageManager) { m_packageManager = packageManager; }
    void setController(EditorController *controller);
    PackageManager *packageManager() const { return m_packageManager; }
    EditorController *controller() const { return m_controller; }

    // The group's one entry. `allElements` only reach messageText; `force` builds even for the elements
    // shown; `scrollToTop` shows the new report from its first page.
    void generateReport(const Elements &allElements, const Elements &elements, const FilterObject &filters,
                        bool scrollToTop, bool force);

    // A report is being built.
    bool progressShown() const;
    // The spinner of the build running, if any; hidden until the build has run progressDelayMilliseconds.
    ReportSpinner *progressIndicator() const { return m_spinner; }
    QScrollArea *pdfEnclosingScrollView() const { return m_scrollArea; }
    SVPDFView *pdfView() const { return m_pdfView; }
    // The message covering the scroll area, if any.
    NothingToSeeHereView *messageCover() const;
    // The last page whose build started, in light appearance (what printing prints).
    const std::optional<QString> &whiteHtmlString() const { return m_whiteHtml; }
    const Elements &selectedElements() const { return m_selectedElements; }
    const std::optional<FilterObject> &filters() const { return m_filters; }
    // Builds started (each generateHTML pair and renderer job counts once); for tests and benchmarks.
    int buildCount() const { return m_buildCount; }

    // The report paper: the analysis print settings' paper size, or US Letter where they hold none
    // that can be divided by (zero, negative or not finite), with 20-point margins.
    QPageLayout reportPageLayout() const;

    // Printing: the light page, printed to PDF by the renderer, drawn into the printer the print dialog
    // sets up; the shown report stays as it is. A report build that starts meanwhile takes the renderer
    // over, and the print is dropped. canPrint: a report has been built and nothing is being built.
    bool canPrint() const;
    void doPrint();
    // The print dialog, answering whether to print, and the message of a print that failed. Replaced by tests.
    std::function<bool(class QPrinter &printer, QWidget *window)> printPanel;
    std::function<void(const QString &reason, QWidget *window)> printFailurePanel;

    // The hooks of a group's panel.
    virtual qreal sideMargin() const { return 0; }
    virtual float webViewFooterHeight() const { return 20; }
    virtual Message messageText(const Elements &allElements, const Elements &selectedElements) const;
    // The same elements in any order.
    virtual bool equal(const Elements &a, const Elements &b) const;
    virtual bool somethingToShow(const Elements &elements) const { return !elements.isEmpty(); }
    virtual bool alwaysShow() const { return false; }
    // A page that can take long to build, made in slices on later passes of the event loop so that the
    // window keeps answering: step() adds work until the deadline has passed and answers whether the
    // page is complete; then page() gives it in either appearance, or none when there is nothing to show.
    // The panel drops it and starts a new one when the document changes before it is complete.
    class SlicedPage
    {
    public:
        virtual ~SlicedPage() = default;
        virtual bool step(QDeadlineTimer deadline) = 0;
        virtual std::optional<QString> page(bool dark) = 0;
    };
    // A group whose reports can grow large answers one; none (the default) builds with generateHTML,
    // once for each appearance, in one pass.
    virtual std::unique_ptr<SlicedPage> startPage(const Elements &, const FilterObject &, PackageManager *,
                                                  EditorController *)
    {
        return nullptr;
    }
    // The whole page, or none when there is nothing to show.
    virtual std::optional<QString> generateHTML(const Elements &elements, const FilterObject &filters,
                                                PackageManager *packageManager, EditorController *controller,
                                                bool dark) = 0;

    // EditorDelegate
    const void *editorDelegateId() const override { return this; }
    void coreDataNotification(const CoreDataNotificationObject &info) override;

Q_SIGNALS:
    // A build ended: the report is shown, or a message covers the panel.
    void buildEnded();

public:
    // The chosen elements of one kind, in the order given.
    template<class Element>
    static std::vector<Element *> elementsOf(const Elements &elements)
    {
        std::vector<Element *> found;
        found.reserve(size_t(elements.size()));
        for (ManagedObject *element : elements)
            if (auto *one = dynamic_cast<Element *>(element))
                found.push_back(one);
        return found;
    }

protected:
    // The report made with the window's revision and page labels as its document, or with none when no
    // window edits the document.
    static std::optional<QString> withReportDocument(
        EditorController *controller, const std::function<std::optional<QString>(const ReportController *)> &report);

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void generateReportPartII(const Elements &allElements, const Elements &elements, const FilterObject &filters,
                              bool scrollToTop, quint64 build);
    void showProgress(std::function<void()> work);
    void hideProgressIndicator();
    void placeSpinner();
    void placeCover();
    void applyBackground();
    void continueSlices(const Elements &allElements, const Elements &elements, const FilterObject &filters,
                        quint64 build);
    void renderPage(const Elements &allElements, const Elements &elements, const FilterObject &filters,
                    quint64 build, const std::optional<QString> &html);
    void showDocument(quint64 build, Result<QByteArray, Failure> printed);
    // Lets the renderer read the pictures of the document the report shows.
    void allowDocumentAssets();
    void fail(const QString &reason);
    void cover(const Message &message);
    void endBuild();

    std::unique_ptr<ReportRenderer> m_renderer;
    QScrollArea *m_scrollArea = nullptr;
    SVPDFView *m_pdfView = nullptr;
    ReportSpinner *m_spinner = nullptr;
    bool m_scrollToTop = false;
    std::optional<QString> m_whiteHtml;
    Elements m_selectedElements;
    std::optional<FilterObject> m_filters;
    PackageManager *m_packageManager = nullptr;
    EditorController *m_controller = nullptr;
    std::weak_ptr<const void> m_controllerAlive;
    EditorDelegateMembership m_membership{*this};
    bool m_reportShown = false; // the shown PDF is the report of m_selectedElements
    quint64 m_build = 0; // the build running, or the last one
    // The latest request that came while a build ran; one retry is posted for it.
    struct WaitingRequest
    {
        Elements allElements;
        Elements elements;
        FilterObject filters;
        bool scrollToTop = false;
        bool force = false;
    };
    std::optional<WaitingRequest> m_waitingRequest;
    bool m_retryPosted = false;
    int m_buildCount = 0;
    // The sliced page of build m_slicedBuild, while it is being made; the changes seen when it started.
    std::unique_ptr<SlicedPage> m_sliced;
    quint64 m_slicedBuild = 0;
    quint64 m_changes = 0; // document changes the panel learnt of (a hidden panel hears none: it counts one)
    quint64 m_slicedChanges = 0;
};
