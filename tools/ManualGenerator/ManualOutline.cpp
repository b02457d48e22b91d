/*
 * Adds a bookmark tree to a finished PDF held in memory and returns the changed file as new bytes.
 * addOutline first turns the flat, ordered entry list into nodes that know their children; link
 * then walks that tree to set the references between items, and the file is written out last. A
 * bad entry or a standard exception ends the work with an error text and no PDF.
 */
#include "ManualOutline.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>

namespace ManualOutline {
namespace {

// Children are indexes, not pointers, because the node list grows while the tree is built and may
// move its elements in memory.
struct OutlineNode
{
    QPDFObjectHandle item;
    std::vector<size_t> children; // indexes into the node list
};

// Links the items of `children` below `parent` (/First, /Last, /Prev, /Next, /Parent, /Count), items
// shown closed below the top level so that a reader opens with the chapters in view.
void link(std::vector<OutlineNode> &nodes, QPDFObjectHandle parent, const std::vector<size_t> &children,
          bool open)
{
    if (children.empty())
        return;
    for (size_t index = 0; index < children.size(); ++index) {
        QPDFObjectHandle item = nodes[children[index]].item;
        item.replaceKey("/Parent", parent);
        if (index > 0)
            item.replaceKey("/Prev", nodes[children[index - 1]].item);
        if (index + 1 < children.size())
            item.replaceKey("/Next", nodes[children[index + 1]].item);
        link(nodes, item, nodes[children[index]].children, false);
    }
    parent.replaceKey("/First", nodes[children.front()].item);
    parent.replaceKey("/Last", nodes[children.back()].item);
    const int count = static_cast<int>(children.size());
    // A negative count marks an item as closed: a chapter with three sections gets -3, the outline
    // root with five chapters gets 5. Only direct children count, as the levels below them are
    // closed.
    parent.replaceKey("/Count", QPDFObjectHandle::newInteger(open ? count : -count));
}

} // namespace

Outcome addOutline(std::string_view bytes, const std::vector<Entry> &entries)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // qpdf reads from the caller's bytes without copying them, and may do so until writing
        // ends, so they must stay valid for the whole call.
        pdf.processMemoryFile("manual", bytes.data(), bytes.size());
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();

        std::vector<OutlineNode> nodes;
        std::vector<size_t> roots;
        std::vector<size_t> ancestors; // the open item of every level above the current one
        for (const Entry &entry : entries) {
            if (entry.page < 0 || static_cast<size_t>(entry.page) >= pages.size())
                return {{}, "the heading \"" + entry.title + "\" lies on page " + std::to_string(entry.page + 1)
                                + " of " + std::to_string(pages.size())};
            if (entry.level < 1 || static_cast<size_t>(entry.level) > ancestors.size() + 1)
                return {{}, "the heading \"" + entry.title + "\" skips a level"};
            // After each entry, ancestors holds one index per level down to that entry. For levels
            // 1, 2, 3, 2 the last entry cuts it from three to one, which leaves the chapter as its
            // parent.
            ancestors.resize(static_cast<size_t>(entry.level) - 1);
            QPDFObjectHandle destination = QPDFObjectHandle::newArray();
            destination.appendItem(pages[static_cast<size_t>(entry.page)].getObjectHandle());
            destination.appendItem(QPDFObjectHandle::newName("/XYZ"));
            destination.appendItem(QPDFObjectHandle::newReal(entry.left, 2));
            destination.appendItem(QPDFObjectHandle::newReal(entry.top, 2));
            // A null zoom leaves the reader's current zoom as it is.
            destination.appendItem(QPDFObjectHandle::newNull());
            // Items refer to one another in circles through /Parent, /Prev and /Next, which needs
            // indirect objects.
            QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(entry.title));
            item.replaceKey("/Dest", destination);
            nodes.push_back({item, {}});
            const size_t index = nodes.size() - 1;
            if (ancestors.empty())
                roots.push_back(index);
            else
                nodes[ancestors.back()].children.push_back(index);
            ancestors.push_back(index);
        }

        QPDFObjectHandle catalog = pdf.getRoot();
        if (!roots.empty()) {
            QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            outlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
            link(nodes, outlines, roots, true);
            outlines.removeKey("/Parent");
            catalog.replaceKey("/Outlines", outlines);
            catalog.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
        }

        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        // The file ID then comes from the contents instead of the time, so equal output does not
        // differ by its ID.
        writer.setDeterministicID(true);
        writer.write();
        std::unique_ptr<Buffer> buffer(writer.getBuffer());
        return {std::string(reinterpret_cast<const char *>(buffer->getBuffer()), buffer->getSize()), {}};
    } catch (const std::exception &failure) {
        return {{}, failure.what()};
    }
}

} // namespace ManualOutline
