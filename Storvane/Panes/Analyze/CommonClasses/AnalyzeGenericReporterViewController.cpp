#include "Panes/Analyze/CommonClasses/AnalyzeGenericReporterViewController.h"
#include "Reports/ModelReportController.h"

#include "Panes/Analyze/CommonClasses/ReportPrinting.h"
#include "Panes/Analyze/CommonClasses/ReportSpinner.h"
#include "Panes/Analyze/CommonClasses/SVPDFView.h"
#include "Panes/Analyze/CommonClasses/Tempinator.h"

#include "Kit/Panes/PaneContainer.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Foundation/MainQueue.h"
#include "ObjectStore/ManagedObject.h"
#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Services/DarkMode.h"
#include "Services/NamedColors.h"

#include <QBuffer>
#include <QFile>
#include <QMessageBox>
#include <QPageSize>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

constexpr QSizeF reporterLetterPaper{612, 792};

bool reporterUsablePaper(const QSizeF &size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 && size.height() > 0;
}

AnalyzeGenericReporterViewController::Elements withoutDeleted(const AnalyzeGenericReporterViewController::Elements &elements)
{
    AnalyzeGenericReporterViewController::Elements live;
    live.reserve(elements.size());
    for (ManagedObject *element : elements)
        if (element && !element->removedFromContext())
            live.append(element);
    return live;
}

} // namespace

AnalyzeGenericReporterViewController::AnalyzeGenericReporterViewController(std::unique_ptr<ReportRenderer> renderer,
                                                                           QWidget *parent)
    : QWidget(parent)
    , m_renderer(renderer ? std::move(renderer) : std::make_unique<WebReportRenderer>())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(false);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The pages follow the viewport's width: a scroll bar that came and went with the height would change
    // that width, and with it the height, again and again.
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollArea->viewport()->setAutoFillBackground(true);
    applyBackground();
    layout->addWidget(m_scrollArea);
    printFailurePanel = [](const QString &reason, QWidget *window) {
        QMessageBox::warning(window, tr("The report could not be printed"), reason);
    };
    printPanel = [](QPrinter &printer, QWidget *window) {
        QPrintDialog dialog(&printer, window);
        dialog.setWindowModality(Qt::WindowModal);
        return dialog.exec() == QDialog::Accepted;
    };
}

AnalyzeGenericReporterViewController::~AnalyzeGenericReporterViewController()
{
    m_renderer->cancel();
    m_membership.leave();
    Tempinator::forget(this);
}

void AnalyzeGenericReporterViewController::applyBackground()
{
    QPalette palette = m_scrollArea->viewport()->palette();
    palette.setColor(QPalette::Window, namedColorWriterBackground().current());
    m_scrollArea->viewport()->setPalette(palette);
}

void AnalyzeGenericReporterViewController::setController(EditorController *controller)
{
    m_membership.leave();
    m_controller = controller;
    m_controllerAlive = controller ? controller->lifetime() : std::weak_ptr<const void>();
    if (isVisible())
        m_membership.join(controller);
}

void AnalyzeGenericReporterViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_controllerAlive.expired())
        m_membership.join(m_controller);
}

void AnalyzeGenericReporterViewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hidden, the panel hears of no change: a page being sliced starts again from what is then true.
    ++m_changes;
    m_membership.leave();
}

void AnalyzeGenericReporterViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeSpinner();
    placeCover();
}

void AnalyzeGenericReporterViewController::placeCover()
{
    // The cover follows the scroll area's changes of size, which it cannot do from a size it never had:
    // one made before the panel was first laid out would keep a widget's default size.
    NothingToSeeHereView *shown = messageCover();
    if (!shown || shown->geometry() == m_scrollArea->geometry())
        return;
    shown->setGeometry(m_scrollArea->geometry());
    shown->layoutParts();
}

AnalyzeGenericReporterViewController::Message
AnalyzeGenericReporterViewController::messageText(const Elements &, const Elements &) const
{
    return {};
}

bool AnalyzeGenericReporterViewController::equal(const Elements &a, const Elements &b) const
{
    if (a.size() != b.size())
        return false;
    for (ManagedObject *element : a)
        if (!b.contains(element))
            return false;
    return true;
}

NothingToSeeHereView *AnalyzeGenericReporterViewController::messageCover() const
{
    return findChild<NothingToSeeHereView *>();
}

bool AnalyzeGenericReporterViewController::progressShown() const
{
    return m_spinner != nullptr;
}

QPageLayout AnalyzeGenericReporterViewController::reportPageLayout() const
{
    QSizeF paper = reporterLetterPaper;
    if (m_packageManager)
        if (PackageMetadata *metadata = m_packageManager->metadata())
            if (const auto stored = metadata->printInfoAnalyze().paperSize; stored && reporterUsablePaper(*stored))
                paper = *stored;
    const QPageSize size(paper, QPageSize::Point, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait,
                       QMarginsF(paperMargin, paperMargin, paperMargin, paperMargin), QPageLayout::Point);
}

// Building ---------------------------------------------------------------------------------------------------------

void AnalyzeGenericReporterViewController::generateReport(const Elements &allElements, const Elements &givenElements,
                                                          const FilterObject &filters, bool scrollToTop, bool force)
{
    // Whatever this request is, a request still waiting for a build to end is older: it must never be
    // shown after this one.
    m_waitingRequest.reset();
    const Elements elements = withoutDeleted(givenElements);
    if (!somethingToShow(elements)) {
        // The latest request wins: a build still running would otherwise show its pages under the cover.
        if (progressShown()) {
            m_renderer->cancel();
            ++m_build;
            hideProgressIndicator();
        }
        cover(messageText(allElements, elements));
        return;
    }
    if (!alwaysShow() && !force && m_reportShown && equal(elements, m_selectedElements))
        return;
    if (!progressShown()) {
        const quint64 build = ++m_build;
        showProgress([this, allElements, elements, filters, scrollToTop, build] {
            generateReportPartII(allElements, elements, filters, scrollToTop, build);
        });
        // A build that never ends would keep every later request waiting.
        QPointer<AnalyzeGenericReporterViewController> self(this);
        MainQueue::shared().postAfter(buildTimeLimitMilliseconds, [self, build] {
            if (self && self->m_build == build && self->progressShown())
                self->fail(tr("The report took too long to build. Change the selection or a setting to try again."));
        });
        return;
    }
    // One retry waits for the build, with the latest request.
    m_waitingRequest = WaitingRequest{allElements, elements, filters, scrollToTop, force};
    if (m_retryPosted)
        return;
    m_retryPosted = true;
    QPointer<AnalyzeGenericReporterViewController> self(this);
    MainQueue::shared().postAfter(retryMilliseconds, [self] {
        if (!self)
            return;
        self->m_retryPosted = false;
        if (std::optional<WaitingRequest> waiting = std::exchange(self->m_waitingRequest, std::nullopt))
            self->generateReport(waiting->allElements, waiting->elements, waiting->filters, waiting->scrollToTop,
                                 waiting->force);
    });
}

void AnalyzeGenericReporterViewController::showProgress(std::function<void()> work)
{
    if (progressShown())
        return;
    m_spinner = new ReportSpinner(this);
    m_spinner->hide();
    QPointer<ReportSpinner> spinner(m_spinner);
    // The work starts two passes later, so that the pass that asked for it ends (and paints) first.
    MainQueue::shared().postAfter(1, [spinner, work = std::move(work)] {
        if (!spinner)
            return;
        MainQueue::shared().postAfter(1, [spinner, work] {
            if (spinner)
                work();
        });
    });
    // A report done within the delay shows no spinner at all, rather than a flicker of one. Between the
    // slices of a long one, and while the renderer prints, the spinner turns until the build ends.
    QPointer<AnalyzeGenericReporterViewController> self(this);
    MainQueue::shared().postAfter(progressDelayMilliseconds, [self, spinner] {
        if (!self || !spinner || self->m_spinner != spinner)
            return;
        self->placeSpinner();
        spinner->show();
        spinner->raise();
    });
}

void AnalyzeGenericReporterViewController::placeSpinner()
{
    if (!m_spinner)
        return;
    const QSize size = m_spinner->sizeHint();
    // Centred across; vertically its lower edge on the middle of the panel, as the unflipped frame has it.
    m_spinner->setGeometry(width() / 2 - size.width() / 2, height() / 2 - size.height(), size.width(),
                           size.height());
}

void AnalyzeGenericReporterViewController::hideProgressIndicator()
{
    if (!m_spinner)
        return;
    m_spinner->hide();
    m_spinner->deleteLater();
    m_spinner = nullptr;
}

void AnalyzeGenericReporterViewController::generateReportPartII(const Elements &allElements, const Elements &elements,
                                                                const FilterObject &filters, bool scrollToTop,
                                                                quint64 build)
{
    if (build != m_build || !progressShown())
        return;
    if (PaneContainer::animationInProgress()) {
        QPointer<AnalyzeGenericReporterViewController> self(this);
        MainQueue::shared().postAfter(retryMilliseconds, [self, allElements, elements, filters, scrollToTop, build] {
            if (self)
                self->generateReportPartII(allElements, elements, filters, scrollToTop, build);
        });
        return;
    }
    m_scrollToTop = scrollToTop;
    m_filters = filters;
    m_selectedElements = elements;
    ++m_buildCount;
    if (std::unique_ptr<SlicedPage> sliced = startPage(elements, filters, m_packageManager, m_controller)) {
        m_sliced = std::move(sliced);
        m_slicedBuild = build;
        m_slicedChanges = m_changes;
        // Starting (reading the document's index) is a slice of its own.
        QPointer<AnalyzeGenericReporterViewController> self(this);
        MainQueue::shared().postIdle([self, allElements, elements, filters, build] {
            if (self)
                self->continueSlices(allElements, elements, filters, build);
        });
        return;
    }
    m_whiteHtml = generateHTML(elements, filters, m_packageManager, m_controller, false);
    renderPage(allElements, elements, filters, build,
               generateHTML(elements, filters, m_packageManager, m_controller, DarkMode::shared().dark()));
}

void AnalyzeGenericReporterViewController::continueSlices(const Elements &allElements, const Elements &elements,
                                                          const FilterObject &filters, quint64 build)
{
    if (build != m_build || m_slicedBuild != build || !m_sliced)
        return;
    if (!progressShown()) {
        m_sliced.reset();
        return;
    }
    if (m_changes != m_slicedChanges) {
        // What the page has read so far may be gone: it starts again from the document as it is now.
        m_sliced = startPage(withoutDeleted(elements), filters, m_packageManager, m_controller);
        m_slicedChanges = m_changes;
        if (!m_sliced) {
            fail(tr("The report could not be built."));
            return;
        }
    }
    // A hidden panel keeps no window waiting, and hears of no change that could come between slices.
    const QDeadlineTimer deadline =
        isVisible() ? QDeadlineTimer(sliceMilliseconds) : QDeadlineTimer(QDeadlineTimer::Forever);
    if (!m_sliced->step(deadline)) {
        // The next slice waits for the idle turn: the input waiting, and the document's change
        // notifications (delivered when idle), go first.
        QPointer<AnalyzeGenericReporterViewController> self(this);
        MainQueue::shared().postIdle([self, allElements, elements, filters, build] {
            if (self)
                self->continueSlices(allElements, elements, filters, build);
        });
        return;
    }
    std::unique_ptr<SlicedPage> done = std::move(m_sliced);
    m_whiteHtml = done->page(false);
    renderPage(allElements, elements, filters, build, done->page(DarkMode::shared().dark()));
}

void AnalyzeGenericReporterViewController::renderPage(const Elements &allElements, const Elements &elements,
                                                      const FilterObject &filters, quint64 build,
                                                      const std::optional<QString> &html)
{
    if (!html) {
        hideProgressIndicator();
        cover(messageText(allElements, elements));
        endBuild();
        return;
    }
    EmptyState::remove(this);
    applyBackground(); // the appearance may have changed since the last report
    ReportRenderer::Footer footer;
    footer.shown = filters.showFootnote();
    footer.height = webViewFooterHeight();
    footer.white = DarkMode::shared().dark(&palette());
    QPointer<AnalyzeGenericReporterViewController> self(this);
    allowDocumentAssets();
    m_renderer->render(*html, reportPageLayout(), footer, [self, build](Result<QByteArray, Failure> printed) {
        if (self)
            self->showDocument(build, std::move(printed));
    });
}

void AnalyzeGenericReporterViewController::showDocument(quint64 build, Result<QByteArray, Failure> printed)
{
    if (build != m_build || !progressShown())
        return;
    if (!printed.ok()) {
        fail(printed.error().message());
        return;
    }
    Tempinator::clean(this);
    const QString path = Tempinator::urlForNewResource(this);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(printed.value()) != printed.value().size() || !file.flush()) {
        fail(tr("The report could not be written to the temporary folder: %1").arg(file.errorString()));
        return;
    }
    file.close();
    auto document = std::make_shared<QPdfDocument>();
    if (document->load(path) != QPdfDocument::Error::None || document->pageCount() < 1) {
        fail(tr("The printed report could not be opened."));
        return;
    }
    if (!m_pdfView)
        m_pdfView = new SVPDFView;
    const int storedOffset = m_pdfView->topDistance().value_or(0);
    const QPageLayout layout = reportPageLayout();
    m_pdfView->set(layout.fullRect(QPageLayout::Point).size(), sideMargin());
    m_pdfView->update(document);
    if (m_scrollArea->widget() != m_pdfView)
        m_scrollArea->setWidget(m_pdfView);
    m_pdfView->scroll(m_scrollToTop ? 0 : storedOffset);
    m_scrollToTop = false;
    m_reportShown = true;
    hideProgressIndicator();
    endBuild();
}

void AnalyzeGenericReporterViewController::fail(const QString &reason)
{
    m_renderer->cancel();
    m_sliced.reset();
    hideProgressIndicator();
    cover(Message{tr("The report could not be shown"), reason, std::nullopt});
    endBuild();
}

void AnalyzeGenericReporterViewController::cover(const Message &message)
{
    // What the cover hides is no longer shown: the next request builds, also for the same elements.
    m_reportShown = false;
    PlaceholderRequest request;
    request.title = message.title;
    request.explanation = message.text;
    request.root = this;
    request.cover = m_scrollArea;
    request.hideIf = true;
    request.width = 450;
    request.bgColor = namedColorWriterBackground().current();
    request.image = message.image;
    if (layout())
        layout()->activate();
    EmptyState::toggle(request);
    placeCover();
}

void AnalyzeGenericReporterViewController::endBuild()
{
    Q_EMIT buildEnded();
}

void AnalyzeGenericReporterViewController::coreDataNotification(const CoreDataNotificationObject &)
{
    ++m_changes;
    if (m_filters)
        generateReport({}, m_selectedElements, *m_filters, false, true);
}

// Printing ---------------------------------------------------------------------------------------------------------

bool AnalyzeGenericReporterViewController::canPrint() const
{
    return m_whiteHtml.has_value() && !progressShown();
}

void AnalyzeGenericReporterViewController::allowDocumentAssets()
{
    // Asked at every report: a Save As moves the package's assets.
    m_renderer->setAssetFolders(m_packageManager ? m_packageManager->assets().folders() : QStringList());
}

void AnalyzeGenericReporterViewController::doPrint()
{
    if (!canPrint())
        return;
    // The light page is printed apart from the shown one: a report in dark appearance prints on white.
    ReportRenderer::Footer footer;
    footer.shown = m_filters && m_filters->showFootnote();
    footer.height = webViewFooterHeight();
    QPointer<AnalyzeGenericReporterViewController> self(this);
    allowDocumentAssets();
    m_renderer->render(*m_whiteHtml, reportPageLayout(), footer, [self](Result<QByteArray, Failure> printed) {
        if (!self)
            return;
        if (!printed.ok()) {
            self->printFailurePanel(printed.error().message(), self->window());
            return;
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(self->reportPageLayout());
        if (!self->printPanel || !self->printPanel(printer, self->window()))
            return;
        if (auto drawn = ReportPrinting::drawPdf(printed.value(), printer); !drawn.ok())
            self->printFailurePanel(drawn.error().message(), self->window());
    });
}

std::optional<QString> AnalyzeGenericReporterViewController::withReportDocument(
    EditorController *controller, const std::function<std::optional<QString>(const ReportController *)> &report)
{
    if (!controller)
        return report(nullptr);
    const ModelReportController document(&controller->revision(), controller->pageQueries().reportPageLabels());
    return report(&document);
}
