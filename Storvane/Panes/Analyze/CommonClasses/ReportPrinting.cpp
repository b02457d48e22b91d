#include "Panes/Analyze/CommonClasses/ReportPrinting.h"

#include "Kit/Web/PdfBytes.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>

namespace {

constexpr int printPictureDotsPerInch = 300;

// A printer that writes a PDF file and is asked for every page of a report of `pages` pages.
bool reportPrintingWholeFile(const QPrinter &printer, int pages)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return false;
    return printer.printRange() != QPrinter::PageRange || printer.fromPage() <= 0
           || (printer.fromPage() <= 1 && printer.toPage() >= pages);
}

} // namespace

Result<void, Failure> ReportPrinting::drawPdf(const QByteArray &pdf, QPrinter &printer)
{
    PdfBytes bytes(pdf);
    if (!bytes.isReadable())
        return Failure(QCoreApplication::translate("ReportPrinting", "The report could not be read for printing."));
    QPdfDocument &document = bytes.document();
    if (reportPrintingWholeFile(printer, document.pageCount())) {
        QSaveFile file(printer.outputFileName());
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
            return Failure(QCoreApplication::translate("ReportPrinting", "The report could not be written to %1: %2")
                               .arg(printer.outputFileName(), file.errorString()));
        return {};
    }
    int first = 1;
    int last = document.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage(), 1, last);
        last = std::clamp(std::max(printer.toPage(), first), first, last);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return Failure(QCoreApplication::translate("ReportPrinting", "The printer could not be started."));
    const QRectF sheet = printer.paperRect(QPrinter::DevicePixel);
    const qreal dotsPerPoint = printer.resolution() / 72.0;
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer.newPage();
        const QSizeF points = document.pagePointSize(page - 1);
        // The page fitted into the sheet, keeping its proportions, from the sheet's top left.
        const qreal fit = std::min(sheet.width() / (points.width() * dotsPerPoint),
                                   sheet.height() / (points.height() * dotsPerPoint));
        const QSizeF onSheet = points * dotsPerPoint * std::min<qreal>(fit, 1);
        // Rendered at no more than 300 dots per inch: a page at a printer's 1200 would take half a gigabyte.
        const qreal pictureScale = std::min<qreal>(1, printPictureDotsPerInch / qreal(printer.resolution()));
        const QImage picture = document.render(page - 1, (onSheet * pictureScale).toSize());
        // The painter starts at the printable area; the sheet's origin lies above and left of it.
        const QPointF origin = -printer.pageRect(QPrinter::DevicePixel).topLeft() + sheet.topLeft();
        painter.drawImage(QRectF(origin, onSheet), picture);
    }
    painter.end();
    return {};
}
