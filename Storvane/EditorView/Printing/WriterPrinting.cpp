/*
 * Runs three jobs for one document: printing, writing a PDF and changing the paper. Printing and
 * PDF export both go through doPrint, which builds the operation; print hands it to a panel, while
 * the export runs it at once. Page Setup edits the package's print settings in place, keeps a copy
 * to go back to, and passes an accepted size to applyPaperSize, which finishes its work in later
 * passes of the event loop. Because work is delayed, each deferred step first checks that this
 * object and the controller still exist.
 */
#include "WriterPrinting.h"

#include "PrintAccessoryController.h"
#include "PrintOperation.h"
#include "PrintPanel.h"
#include "PrintView.h"

#include "Kit/Alerts/Alerts.h"
#include "EditorView/EditorView.h"
#include "Kit/ViewUtilities.h"

#include "Editor/EditorAppearance.h"
#include "Editor/EditorController.h"
#include "Editor/EditorPageFrame.h"
#include "Editor/PageDrawing.h"
#include "Foundation/MainQueue.h"
#include "Layout/ProxyContainer.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Services/Constants.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Services/PrintInfo.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace {

// Page Setup refuses a paper with a side shorter than this, in points.
constexpr double smallestPageSetupSide = 300;
// The first page's picture has at most this many pixels a side.
constexpr double largestPictureSide = 4096;

// The paper of the settings (as laid out, its orientation applied); `fallback` where they have none.
QSizeF paperOf(const PrintInfo &settings, const QSizeF &fallback)
{
    return settings.paperSize.value_or(fallback);
}

// Qt's page sizes are whole points; a size that moved by less than half a point has not changed.
bool sameSize(const QSizeF &a, const QSizeF &b)
{
    // With half a point of tolerance, 595.3 x 841.9 and 595 x 842 count as the same paper, so
    // rounding in the panel does not set off a new layout.
    return std::abs(a.width() - b.width()) < 0.5 && std::abs(a.height() - b.height()) < 0.5;
}

bool runPageSetupDialog(QPrinter &printer, QWidget *window)
{
    QPageSetupDialog dialog(&printer, window);
    dialog.setWindowModality(Qt::WindowModal);
    return dialog.exec() == QDialog::Accepted;
}

bool runPrintDialog(QPrinter &printer, int pages, QWidget *window)
{
    QPrintDialog dialog(&printer, window);
    // A job may have no pages; the lower limit of 1 keeps the range from ending before it begins.
    dialog.setMinMax(1, std::max(1, pages));
    dialog.setWindowModality(Qt::WindowModal);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

// The root view becomes the QObject parent, so it deletes this object and the reference to it
// stays usable until then. The controller is not owned; a weak pointer to its lifetime token tells
// whether the reference may still be used.
WriterPrinting::WriterPrinting(EditorController &controller, QWidget &rootView,
                               std::function<std::vector<EditorView *>()> editorViews)
    : QObject(&rootView)
    , m_controller(controller)
    , m_controllerAlive(controller.lifetime())
    , m_rootView(rootView)
    , m_editorViews(std::move(editorViews))
{
    panels.pageSetup = runPageSetupDialog;
    panels.print = runPrintDialog;
}

WriterPrinting::~WriterPrinting() = default;

bool WriterPrinting::controllerAlive() const
{
    // The reference itself cannot show that its target is gone, so this must be asked before each
    // use of m_controller that may come late.
    return !m_controllerAlive.expired();
}

QWidget *WriterPrinting::window() const
{
    return m_rootView.window();
}

// Print and Export PDF ------------------------------------------------------------------------------------------

std::unique_ptr<PrintOperation> WriterPrinting::doPrint(const std::vector<Charakter *> &withChars, bool onlyMods,
                                                        const std::optional<QString> &toFile)
{
    if (!controllerAlive())
        return nullptr;
    auto operation = std::make_unique<PrintOperation>(m_controller, withChars, onlyMods, toFile);
    operation->completion = [this] { printingReady(); };
    // printView only observes; the caller owns the operation.
    printView = &operation->printView();
    return operation;
}

void WriterPrinting::print()
{
    std::unique_ptr<PrintOperation> operation = doPrint({}, false, std::nullopt);
    if (!operation)
        return;
    // The panel takes over the operation, so the job lives on after this method has returned.
    auto *panel = new PrintPanel(*this, std::move(operation), window());
    printAccessoryController = &panel->accessory();
    panel->open();
}

void WriterPrinting::exportPDF()
{
    if (!controllerAlive())
        return;
    auto *dialog = new QFileDialog(window(), tr("Export PDF"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(tr("PDF files (*.pdf)"));
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    dialog->setWindowModality(Qt::WindowModal);
    // The dialog is opened without waiting, so it has to free itself when it closes; the chosen
    // file arrives later through the signal.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QString name = m_controller.displayName.isEmpty() ? tr("Untitled") : m_controller.displayName;
    dialog->selectFile(name + QStringLiteral(".pdf"));
    QPointer<WriterPrinting> self(this);
    connect(dialog, &QFileDialog::fileSelected, this, [self](const QString &file) {
        // The result can be dropped, since a failed write has already been shown to the user by
        // the overload.
        if (self && !file.isEmpty())
            (void)self->exportPDF(file);
    });
    dialog->open();
}

Result<void, Failure> WriterPrinting::exportPDF(const QString &file)
{
    // The operation is local: it runs to its end here and is destroyed on return. A closed
    // document is only reported to the caller, without an alert.
    std::unique_ptr<PrintOperation> operation = doPrint({}, false, file);
    if (!operation)
        return Failure(tr("The document is closed."));
    const Result<void, Failure> written = operation->run();
    if (!written.ok())
        Alerts::showNotice(window(), tr("The PDF could not be written."), written.error().message(), tr("OK"),
                           std::nullopt);
    return written;
}

// Page Setup ----------------------------------------------------------------------------------------------------

void WriterPrinting::pageSetup()
{
    if (!controllerAlive() || !panels.pageSetup)
        return;
    PackageMetadata *metadata = m_controller.packageManager().metadata();
    if (!metadata)
        return;
    PrintInfo &settings = metadata->printInfo();
    // A copy, because `settings` refers to the package's own data and is overwritten before the
    // new paper is checked.
    const PrintInfo remembered = settings;
    const QSizeF shown(m_controller.paperWidthPts(), m_controller.paperHeightPts());
    const QSizeF rememberedSize = paperOf(remembered, shown);

    QPrinter printer(QPrinter::HighResolution);
    // The panel opens with the document's layout; the printer's own layout is the base it is built
    // from.
    printer.setPageLayout(remembered.pageLayout(printer.pageLayout()));
    if (!panels.pageSetup(printer, window()))
        return;
    // A sheet outside the paper bounds is refused here and leaves the settings as they were.
    settings.setPageLayout(printer.pageLayout());
    // Read back from the settings rather than from the printer, so that a sheet the settings
    // refused shows up as the old size.
    const QSizeF chosen = paperOf(settings, shown);
    // One short side is enough to refuse: 612 x 280 fails on its height, and all the settings go
    // back to the copy.
    if (chosen.width() < smallestPageSetupSide || chosen.height() < smallestPageSetupSide) {
        settings = remembered;
        return;
    }
    // With an unchanged size and scaling factor the pages need no new layout; whatever else the
    // panel changed stays in the settings.
    if (sameSize(chosen, rememberedSize) && settings.scalingFactor == remembered.scalingFactor)
        return;

    if (!m_controller.pageFrame().atLeastOnePageLocked()) {
        applyPaperSize(chosen);
        return;
    }
    // Locked pages keep their layout: the new paper waits for the user's answer. Restore, or closing the
    // alert without an answer, puts the remembered settings back, which the package and the controller
    // still have.
    QPointer<WriterPrinting> self(this);
    // Shared by both buttons and by the box's destruction. Either button sets it, so the box going
    // away after an OK does not undo the new paper.
    auto answered = std::make_shared<bool>(false);
    auto restore = [self, remembered, answered] {
        *answered = true;
        if (!self || !self->controllerAlive())
            return;
        // The metadata is fetched again, not kept by reference, because the answer may come long
        // after pageSetup has returned.
        if (PackageMetadata *data = self->m_controller.packageManager().metadata())
            data->printInfo() = remembered;
    };
    QMessageBox *box = Alerts::show(
        window(), loc(LocalizedString::WRITE_ALERT_LOCKING_TITLE), loc(LocalizedString::WRITE_ALERT_LOCKING_TITLE_INFO),
        loc(LocalizedString::WRITE_ALERT_OK), loc(LocalizedString::WRITE_ALERT_RESTORE_BUTTON),
        [self, chosen, answered] {
            *answered = true;
            if (!self || !self->controllerAlive())
                return;
            // Unlocking comes first, since locked pages would keep their old layout when the new
            // size is applied.
            self->m_controller.pageFrame().unlockPages(true);
            self->applyPaperSize(chosen);
        },
        restore);
    if (box) {
        // Covers an alert that goes away without a button. With this object as the context, the
        // connection ends if the object is destroyed first.
        connect(box, &QObject::destroyed, this, [restore, answered] {
            if (!*answered)
                restore();
        });
    }
}

// Works in three stages: the size is stored at once, the redraw and relayout follow as a post
// action, and the zoom is fitted in a later turn of the main queue. Fitting earlier would measure
// pages that still have the old geometry.
void WriterPrinting::applyPaperSize(const QSizeF &size)
{
    if (PackageMetadata *metadata = m_controller.packageManager().metadata())
        metadata->set(size);
    m_controller.pageFrame().setPageSize(size);
    // The pages take the new size in the dispatcher's next pass (the "Main" observer follows the
    // geometry); the editors are drawn, laid out and fitted again after it.
    QPointer<WriterPrinting> self(this);
    m_controller.addPostAction(QString(), [self] {
        if (!self || !self->controllerAlive())
            return;
        // The list of editor views is asked for again at each stage, so views opened or closed in
        // between are accounted for.
        for (EditorView *view : self->m_editorViews())
            allNeedsDisplay(*view);
        self->m_controller.proxies().relayout(std::nullopt);
        MainQueue::shared().post([self] {
            if (!self || !self->controllerAlive())
                return;
            for (EditorView *view : self->m_editorViews()) {
                // Fitted views are zoomed again, because the factor that fitted the old paper does
                // not fit the new one; a view with a fixed zoom only has its page frames
                // corrected.
                if (view->fitToWidth())
                    view->zoom(fitWidthIndex());
                else if (view->fitToPage())
                    view->zoom(fitPageIndex());
                else
                    view->correctPageFrames();
            }
        });
    });
}

// The first page --------------------------------------------------------------------------------------------------

QImage WriterPrinting::renderFirstPage(EditorController &editorController, Dispatcher *, PackageManager &packageManager)
{
    // The controller's size stands in where the package has no metadata or its settings name no
    // paper.
    const QSizeF shown(editorController.paperWidthPts(), editorController.paperHeightPts());
    QSizeF paper = shown;
    if (PackageMetadata *metadata = packageManager.metadata())
        paper = paperOf(metadata->printInfo(), shown);
    paper = QSizeF(std::clamp(paper.width(), PrintInfo::minimumPaperSide, PrintInfo::maximumPaperSide),
                   std::clamp(paper.height(), PrintInfo::minimumPaperSide, PrintInfo::maximumPaperSide));
    // Shrinks but does not enlarge: 612 x 792 points give as many pixels, while a longer side of
    // 8,192 would give a scale of 0.5 and halve both sides.
    const double scale = std::min(1.0, largestPictureSide / std::max(paper.width(), paper.height()));
    const QSize pixels(std::max(1, int(std::lround(paper.width() * scale))),
                       std::max(1, int(std::lround(paper.height() * scale))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the fill is needed even when a page is drawn over
    // it.
    image.fill(Qt::white);
    if (Page *first = editorController.revision().firstPage()) {
        PageDrawing drawing(editorController.proxies(), editorController.textRenderer(), editorController.revision(),
                            editorController.appearance().pageDrawingSettings());
        // The painter lives in this block so that it has finished with the image before the image
        // is returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // From here on the drawing is in points of the paper, whatever the pixel size.
        painter.scale(scale, scale);
        drawing.drawsSinglePage(painter, *first, QRectF(QPointF(0, 0), paper));
    }
    return image;
}

// Wiring ----------------------------------------------------------------------------------------------------------

WriterPrinting &installPrinting(QWidget &rootView, EditorController &controller,
                                std::function<std::vector<EditorView *>()> editorViews)
{
    // The root view owns the new object through the parent link; callers must not delete the
    // returned reference's target.
    return *new WriterPrinting(controller, rootView, std::move(editorViews));
}
