/*
 * Lays each page of one PDF over the page with the same position in another, using qpdf, and
 * returns the joined file from memory. overlay() parses both inputs, compares their page counts,
 * has drawOver() change each printed page, and writes once at the end. Standard exceptions thrown
 * on the way become the outcome's error text.
 */
#include "WebView/QpdfOverlay.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>
#include <vector>

namespace QpdfOverlay {
namespace {

void read(QPDF &pdf, const char *description, std::string_view bytes)
{
    pdf.setSuppressWarnings(true);
    // qpdf reads from these bytes without copying them, so they must stay valid as long as `pdf`
    // is in use.
    pdf.processMemoryFile(description, bytes.data(), bytes.size());
}

// Draws `form` over the whole of `page`. The page's own content is wrapped in q … Q first, so that no
// graphics state it leaves behind changes where the form lands.
void drawOver(QPDF &pdf, QPDFPageObjectHelper &page, QPDFObjectHandle form)
{
    // Passing true gives the page its own copy of a shared dictionary, so the changes below do not
    // reach other pages.
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        page.getObjectHandle().replaceKey("/Resources", resources);
    }
    // A copy of the XObject dictionary, which several pages may share.
    QPDFObjectHandle forms = resources.hasKey("/XObject") && resources.getKey("/XObject").isDictionary()
                                 ? resources.getKey("/XObject").shallowCopy()
                                 : QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", forms);
    int suffix = 0;
    // Searched for after the forms are in place, so their names count as taken: /Fx0 if free,
    // otherwise /Fx1 and so on.
    const std::string name = resources.getUniqueResourceName("/Fx", suffix);
    forms.replaceKey(name, form);
    const std::string placement = page.placeFormXObject(form, name, page.getTrimBox().getArrayAsRectangle());
    // True puts this stream before the page's content and false puts the next one after it. The
    // line breaks keep the operators apart from neighbouring content.
    page.addPageContents(pdf.newStream(std::string("q\n")), true);
    page.addPageContents(pdf.newStream("\nQ\n" + placement), false);
}

} // namespace

Outcome overlay(std::string_view printed, std::string_view layers)
{
    try {
        QPDF base;
        read(base, "printed report", printed);
        QPDF over;
        read(over, "report footers", layers);
        QPDFPageDocumentHelper basePages(base);
        basePages.pushInheritedAttributesToPage();
        std::vector<QPDFPageObjectHelper> targets = basePages.getAllPages();
        std::vector<QPDFPageObjectHelper> sources = QPDFPageDocumentHelper(over).getAllPages();
        // Checked before any page is changed: 3 printed pages with 2 footers give an error, and
        // the loop below can use one index for both lists.
        if (targets.size() != sources.size())
            return {{}, "the report has " + std::to_string(targets.size()) + " printed pages but "
                            + std::to_string(sources.size()) + " footers"};
        // An object belongs to one document, so the form is copied into `base` first. `over` must
        // live until the write is done, as copied streams may still draw their data from it.
        for (size_t index = 0; index < targets.size(); ++index)
            drawOver(base, targets[index], base.copyForeignObject(sources[index].getFormXObjectForPage()));
        QPDFWriter writer(base);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> result = writer.getBufferSharedPointer();
        return {std::string(reinterpret_cast<const char *>(result->getBuffer()), result->getSize()), {}};
    } catch (const std::exception &error) {
        const std::string what = error.what();
        // The error must not be empty, since the caller would take that for success.
        return {{}, what.empty() ? std::string("unknown error") : what};
    }
}

} // namespace QpdfOverlay
