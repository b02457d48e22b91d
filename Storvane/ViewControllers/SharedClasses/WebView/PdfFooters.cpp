/*
 * Adds footers to a finished PDF in three steps: pageSizes measures the printed pages, footerPages
 * draws one page for each size through the caller's callback, and overlay puts footer page n over
 * printed page n. Sizes are in points throughout, and both documents must have the same number of
 * pages. Errors come back as Failure values; overlay also turns the standard exceptions thrown in
 * it into one.
 */
#include "ViewControllers/SharedClasses/WebView/PdfFooters.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>

namespace PdfFooters {
namespace {

QPageLayout pageOfSize(const QSizeF &size)
{
    // The exact match keeps a size of 594 by 841 as it is, where a fuzzy one would take it for A4,
    // 595 by 842. Portrait applies the sides as given, so a page of 842 by 595 stays wide.
    return QPageLayout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Point);
}

void read(QPDF &pdf, const char *description, const QByteArray &bytes)
{
    pdf.setSuppressWarnings(true);
    // The bytes are not copied: the array must stay alive and unchanged as long as the QPDF object
    // uses it. The description stands in for a file name in error messages.
    pdf.processMemoryFile(description, bytes.constData(), size_t(bytes.size()));
}

// Draws `form` over the whole of `page`. The page's own content is wrapped in q … Q first, so that no
// graphics state it leaves behind changes where the form lands.
void drawOver(QPDF &pdf, QPDFPageObjectHelper &page, QPDFObjectHandle form)
{
    QPDFObjectHandle pageObject = page.getObjectHandle();
    // The flag asks for a private copy when the dictionary is shared, so that the changes below
    // touch this page only.
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        pageObject.replaceKey("/Resources", resources);
    }
    // A copy of the XObject dictionary, which several pages may share.
    QPDFObjectHandle forms = resources.hasKey("/XObject") && resources.getKey("/XObject").isDictionary()
                                 ? resources.getKey("/XObject").shallowCopy()
                                 : QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", forms);
    int suffix = 0;
    // Takes the first free name counting from 0: /Fx0, or /Fx1 if the page already uses /Fx0.
    const std::string name = resources.getUniqueResourceName("/Fx", suffix);
    forms.replaceKey(name, form);
    // The form is centred in the trim box and scaled down if it is too large, but not enlarged. A
    // page without a trim box falls back to its crop box, then its media box.
    const std::string placement = page.placeFormXObject(form, name, page.getTrimBox().getArrayAsRectangle());
    // The flag decides the side: true puts a stream before the existing content, false after it.
    // The newline ahead of Q keeps it apart from the content's last token.
    page.addPageContents(pdf.newStream(std::string("q\n")), true);
    page.addPageContents(pdf.newStream("\nQ\n" + placement), false);
}

} // namespace

Result<QList<QSizeF>, Failure> pageSizes(const QByteArray &pdf)
{
    // Declared before the document, which reads from it, so that it is destroyed after it.
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        return Failure(QStringLiteral("The printed report is no PDF that can be read."));
    QList<QSizeF> sizes;
    for (int page = 0; page < document.pageCount(); ++page)
        sizes.append(document.pagePointSize(page));
    return sizes;
}

Result<QByteArray, Failure> footerPages(const QList<QSizeF> &pageSizes, const DrawPage &draw)
{
    if (pageSizes.isEmpty())
        return Failure(QStringLiteral("A footer needs at least one page."));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // One unit a point, so that the painter works in the page's own points.
    writer.setResolution(72);
    writer.setPageLayout(pageOfSize(pageSizes.first()));
    QPainter painter;
    if (!painter.begin(&writer))
        return Failure(QStringLiteral("The footer pages could not be written."));
    for (int index = 0; index < pageSizes.size(); ++index) {
        // The first page starts with the painter and takes the layout set before begin, so three
        // sizes need two newPage calls. A new layout must be set before the page it is meant for
        // is started.
        if (index > 0) {
            writer.setPageLayout(pageOfSize(pageSizes[index]));
            if (!writer.newPage())
                return Failure(QStringLiteral("The footer pages could not be written."));
        }
        // Saving and restoring keeps a pen, font or transform set by the callback from reaching
        // the next page. Page numbers given to it start at 1.
        painter.save();
        draw(painter, pageSizes[index], index + 1);
        painter.restore();
    }
    // Ending the painter completes the PDF, so the buffer must not be read earlier.
    if (!painter.end())
        return Failure(QStringLiteral("The footer pages could not be written."));
    return buffer.data();
}

Result<QByteArray, Failure> overlay(const QByteArray &printed, const QByteArray &footers)
{
    try {
        QPDF base;
        read(base, "printed report", printed);
        QPDF layers;
        read(layers, "report footers", footers);
        QPDFPageDocumentHelper basePages(base);
        // Copies attributes that pages inherit from the page tree, such as resources and boxes,
        // onto the pages themselves, where drawOver edits them.
        basePages.pushInheritedAttributesToPage();
        std::vector<QPDFPageObjectHelper> targets = basePages.getAllPages();
        std::vector<QPDFPageObjectHelper> sources = QPDFPageDocumentHelper(layers).getAllPages();
        // Checked before any page is changed: 3 printed pages with 2 footers fail here.
        if (targets.size() != sources.size())
            return Failure(QStringLiteral("The report has %1 printed pages but %2 footers.")
                               .arg(targets.size())
                               .arg(sources.size()));
        // An object belongs to one QPDF, so the footer page, turned into a form, is copied into
        // the base first. Its stream data may be read only during write, so layers and its bytes
        // must live until then.
        for (size_t index = 0; index < targets.size(); ++index)
            drawOver(base, targets[index], base.copyForeignObject(sources[index].getFormXObjectForPage()));
        QPDFWriter writer(base);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> result = writer.getBufferSharedPointer();
        // Copies the bytes, as the writer's buffer goes away with this function.
        return QByteArray(reinterpret_cast<const char *>(result->getBuffer()), qsizetype(result->getSize()));
    } catch (const std::exception &error) {
        return Failure(QStringLiteral("The footers could not be added to the printed report: %1")
                           .arg(QString::fromLocal8Bit(error.what())));
    }
}

} // namespace PdfFooters
