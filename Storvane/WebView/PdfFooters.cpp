/*
 * Makes a PDF of footer pages and joins it to a printed report. The sizes pageSizes() reads from
 * the report are what footerPages() takes to draw one matching page each, and overlay() lays that
 * result over the report. No state is kept between the calls: PDFs pass as bytes, and a failed
 * step returns a Failure.
 */
#include "WebView/PdfFooters.h"

#include "WebView/QpdfOverlay.h"

#include "Kit/Web/PdfBytes.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>

#include <string_view>

namespace PdfFooters {
namespace {

QPageLayout pageOfSize(const QSizeF &size)
{
    // The exact match keeps a size a few points off a standard one from being replaced by it.
    // Portrait leaves width and height as given, so a 792 by 612 page stays wide.
    return QPageLayout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Point);
}

} // namespace

Result<QList<QSizeF>, Failure> pageSizes(const QByteArray &pdf)
{
    PdfBytes bytes(pdf);
    if (!bytes.isReadable())
        return Failure(QStringLiteral("The printed report is no PDF that can be read."));
    QPdfDocument &document = bytes.document();
    QList<QSizeF> sizes;
    for (int page = 0; page < document.pageCount(); ++page)
        sizes.append(document.pagePointSize(page));
    return sizes;
}

Result<QByteArray, Failure> footerPages(const QList<QSizeF> &pageSizes, const DrawPage &draw)
{
    // Refused first, because the layout below is taken from the first size.
    if (pageSizes.isEmpty())
        return Failure(QStringLiteral("A footer needs at least one page."));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // One unit a point, so that the painter works in the page's own points.
    writer.setResolution(72);
    // Beginning to paint opens the first page, so its layout must be set before that. Later
    // layouts are likewise set before newPage(), which three sizes call twice.
    writer.setPageLayout(pageOfSize(pageSizes.first()));
    QPainter painter;
    if (!painter.begin(&writer))
        return Failure(QStringLiteral("The footer pages could not be written."));
    for (int index = 0; index < pageSizes.size(); ++index) {
        if (index > 0) {
            writer.setPageLayout(pageOfSize(pageSizes[index]));
            if (!writer.newPage())
                return Failure(QStringLiteral("The footer pages could not be written."));
        }
        // Whatever pen, font or transform `draw` leaves set is undone, so each page starts alike.
        painter.save();
        draw(painter, pageSizes[index], index + 1);
        painter.restore();
    }
    // Ending the painter completes the PDF, so the buffer is read only after it.
    if (!painter.end())
        return Failure(QStringLiteral("The footer pages could not be written."));
    return buffer.data();
}

Result<QByteArray, Failure> overlay(const QByteArray &printed, const QByteArray &footers)
{
    const QpdfOverlay::Outcome outcome =
        QpdfOverlay::overlay(std::string_view(printed.constData(), size_t(printed.size())),
                             std::string_view(footers.constData(), size_t(footers.size())));
    // The error text alone tells failure from success.
    if (!outcome.error.empty())
        return Failure(QStringLiteral("The footers could not be added to the printed report: %1.")
                           .arg(QString::fromStdString(outcome.error)));
    return QByteArray(outcome.pdf.data(), qsizetype(outcome.pdf.size()));
}

} // namespace PdfFooters
