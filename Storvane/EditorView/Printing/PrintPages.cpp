/*
 * Draws the pages a print view names onto any QPrinter and builds the PDF file on top of that.
 * print() walks the page numbers, gives each page a sheet of its own paper from sheetFor() and
 * lets the editor's page drawing paint it in points. printToPdfFile() runs the same loop on a PDF
 * printer that writes to a temporary file in the target's folder, and renames that file over the
 * target only once the whole job has succeeded. Until then a guard object removes the temporary
 * file on every early return.
 */
#include "PrintPages.h"

#include "PrintView.h"

#include "EditorView/PageView.h"

#include "Editor/EditorAppearance.h"
#include "Editor/EditorController.h"
#include "Editor/PageDrawing.h"
#include "Editor/PdfOutput.h"
#include "Layout/PageGeometry.h"
#include "Model/Page.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PrintPages", text);
}

// A new empty file beside `target` (hidden, named after it), made with the mode any new file of the
// user gets (the kernel applies the umask). Its path, or why there is none.
Result<QString, Failure> createSiblingFile(const QFileInfo &target)
{
    const QDir folder = target.absoluteDir();
    for (int attempt = 0; attempt < 16; ++attempt) {
        // The random part is eight hex digits with leading zeros, so “script.pdf” gives a name
        // such as “.script.pdf.0000a1b2”.
        const QString name = QStringLiteral(".%1.%2")
                                 .arg(target.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString path = folder.filePath(name);
        // O_EXCL makes the call fail on a name that exists, so a file of someone else is never
        // opened or overwritten.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a name already taken is worth another try; any other error would come back each
        // time, and its errno goes into the message.
        if (errno != EEXIST)
            break;
    }
    return Failure(tr("The folder “%1” cannot take the PDF: %2")
                       .arg(QDir::toNativeSeparators(folder.path()), QString::fromLocal8Bit(std::strerror(errno))));
}

// Removes the file when it goes, unless kept.
class RemovedUnlessKept
{
public:
    explicit RemovedUnlessKept(QString path) : m_path(std::move(path)) { }
    ~RemovedUnlessKept()
    {
        if (!m_kept)
            QFile::remove(m_path);
    }
    RemovedUnlessKept(const RemovedUnlessKept &) = delete;
    RemovedUnlessKept &operator=(const RemovedUnlessKept &) = delete;
    void keep() { m_kept = true; }

private:
    QString m_path;
    bool m_kept = false;
};

} // namespace

// QPageSize holds the portrait form and the orientation turns it: paper of 792 × 612 points
// becomes a 612 × 792 size with Landscape, while square paper counts as portrait. ExactMatch keeps
// a paper that is merely close to a standard size from being snapped to it.
QPageLayout PrintPages::sheetFor(const QSizeF &paper)
{
    const bool landscape = paper.width() > paper.height();
    const QSizeF portrait = landscape ? paper.transposed() : paper;
    const QPageSize size(portrait, QPageSize::Point, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(printDelta, printDelta, printDelta, printDelta), QPageLayout::Point);
}

Result<void, Failure> PrintPages::print(QPrinter &printer, PrintView &view)
{
    keepPdfPageBuffersInTheHeap();
    const PrintView::PageRange range = view.knowsPageRange();
    EditorController &controller = view.controller();
    PageDrawing drawing(controller.proxies(), controller.textRenderer(), controller.revision(),
                        controller.appearance().pageDrawingSettings());
    // Without pages the range is 1 to 0, the loop does not run, the painter never begins and the
    // check after the loop returns the error.
    int first = range.location;
    int last = range.location + range.length - 1;
    // The pages the user asked for in the printer's dialog.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // The dialog's range is cut to the pages there are: 3 to 99 of a 10-page job prints 3 to
        // 10.
        first = std::max(first, printer.fromPage());
        if (printer.toPage() > 0)
            last = std::min(last, printer.toPage());
    }
    QPainter painter;
    std::optional<QPageLayout> sheet;
    for (int n = first; n <= last; ++n) {
        Page *page = view.pageNumbered(n);
        const std::optional<QRectF> rect = view.rectForPage(n);
        if (!page || !rect)
            continue;
        const QPageLayout wanted = sheetFor(page->size());
        // The painter begins only at the first page that can be drawn, since the sheet has to be
        // set before begin(). Later pages call newPage() first, so no blank sheet trails the last
        // one.
        if (!painter.isActive()) {
            printer.setFullPage(false);
            printer.setPageLayout(wanted);
            if (!painter.begin(&printer))
                return Failure(tr("The pages cannot be printed: the printer or file does not take them."));
        } else {
            // A printer that is printing takes a new sheet only where its sheets may differ (PDF).
            if (!sheet->isEquivalentTo(wanted))
                printer.setPageLayout(wanted);
            if (!printer.newPage()) {
                painter.end();
                return Failure(tr("The pages cannot be printed: the printer took no further page."));
            }
        }
        sheet = wanted;
        // The painter starts at the sheet's printable corner in device pixels; the page is drawn in
        // points with its own origin on the sheet's, cut to its printable area.
        const QRectF paintRect = printer.pageLayout().paintRect(QPageLayout::Point);
        // rectForPage() answers in the print view's coordinates, so the page view's corner is
        // taken off again: for a page view at (0, 792) the area's corner goes from (25, 817) back
        // to (25, 25). viewFor() cannot be null here, because rectForPage() gives no rect without
        // a view.
        const QRectF area = rect->translated(-QPointF(view.viewFor(*page)->geometry().topLeft()));
        // Scale, shift and clip hold for one page; without save and restore they would add up from
        // page to page.
        painter.save();
        // One point is resolution / 72 device pixels: 1 at 72 dpi, about 8.33 at 600 dpi.
        const double scale = printer.resolution() / 72.0;
        painter.scale(scale, scale);
        painter.translate(-paintRect.topLeft());
        painter.setClipRect(area);
        drawing.drawsSinglePage(painter, *page, area);
        painter.restore();
    }
    if (!painter.isActive())
        return Failure(tr("There are no pages to print."));
    painter.end();
    // Trouble with the output may show only after the painter has ended, so the printer's state is
    // asked last.
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        return Failure(tr("The pages could not be printed completely."));
    return {};
}

Result<void, Failure> PrintPages::printToPdfFile(PrintView &view, const QString &target, const QString &title)
{
    const QFileInfo info(target);
    if (info.isDir())
        return Failure(tr("“%1” is a folder; the PDF needs a file name.").arg(info.fileName()));
    const QDir folder = info.absoluteDir();
    const Result<QString, Failure> created = createSiblingFile(info);
    if (!created.ok())
        return created.error();
    const QString temporary = created.value();
    // Declared before the printer, so on an early return the printer is destroyed first and the
    // file is removed after it.
    RemovedUnlessKept removal(temporary);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(temporary);
    printer.setResolution(72);
    printer.setFontEmbeddingEnabled(true);
    printer.setDocName(title);
    printer.setCreator(QStringLiteral("Storvane"));
    const Result<void, Failure> printed = print(printer, view);
    if (!printed.ok())
        return printed;
    // The file was created empty, so a size of zero means that nothing was written although the
    // loop reported success.
    if (QFileInfo(temporary).size() == 0)
        return Failure(tr("The PDF could not be written into the folder “%1”.")
                           .arg(QDir::toNativeSeparators(folder.path())));

    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(info.absoluteFilePath());
    // A file that is replaced passes its mode on.
    struct stat existing{};
    // The mask drops the file type from st_mode and keeps the permission bits, so a target with
    // mode 0640 is replaced by a file with 0640. When there is no target yet, the new file keeps
    // the mode it was created with.
    if (::stat(to.constData(), &existing) == 0)
        ::chmod(from.constData(), existing.st_mode & 07777);
    // Both names lie in one folder, so the rename replaces the target in a single step and a
    // reader finds either the old file or the complete new one.
    if (std::rename(from.constData(), to.constData()) != 0)
        return Failure(tr("The PDF cannot be saved as “%1”: %2")
                           .arg(info.fileName(), QString::fromLocal8Bit(std::strerror(errno))));
    removal.keep();
    return {};
}
