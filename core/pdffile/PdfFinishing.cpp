/*
 * Adds links, a document language and an outline to a PDF held in an open C stream and hands the
 * rewritten bytes to a callback. finish() parses the stream, edits page and catalog objects in
 * memory, then calls write(), which still pulls stream data from the same FILE, so that must stay
 * open and untouched until finish() returns. Positions arrive measured down from the top of the
 * page and are turned over against the media box height, as PDF counts up from the bottom.
 */
#include "core/pdffile/PdfFinishing.h"

// qpdf 11 asks its users to say they use its shared pointers, not its old holder.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Pl_Function.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace quirewell::PdfFinishing {
namespace {

using Object = QPDFObjectHandle;

// The flips below subtract from this height alone, so they hold for a media box whose lower edge
// is at 0.
double pageHeight(const Object& page) {
    const Object::Rectangle box = QPDFPageObjectHelper(page).getMediaBox().getArrayAsRectangle();
    return box.ury - box.lly;
}

// Indexes count from 0 and the message from 1: index 2 of a two-page document gives "no page 3".
const Object& pageAt(const std::vector<Object>& pages, size_t index) {
    if (index >= pages.size()) throw Failure("no page " + std::to_string(index + 1));
    return pages[index];
}

Object linkAnnotation(QPDF& pdf, const Link& link, double height) {
    Object action = Object::newDictionary();
    action.replaceKey("/S", Object::newName("/URI"));
    action.replaceKey("/URI", Object::newString(link.address));
    Object annotation = Object::newDictionary();
    annotation.replaceKey("/Type", Object::newName("/Annot"));
    annotation.replaceKey("/Subtype", Object::newName("/Link"));
    const Rect& a = link.area;
    // The flip swaps the edges: on a page 792 high, an area from y 72 to maxY() 92 gets the lower
    // edge 792 - 92 = 700 and the upper edge 792 - 72 = 720.
    annotation.replaceKey("/Rect", Object::newFromRectangle({a.x, height - a.maxY(), a.maxX(), height - a.y}));
    // Without this entry viewers may draw a border one unit wide around the link.
    annotation.replaceKey("/Border", Object::parse("[0 0 0]"));
    annotation.replaceKey("/A", action);
    return pdf.makeIndirectObject(annotation);
}

void addLinks(QPDF& pdf, const std::vector<Object>& pages, const std::vector<Link>& links) {
    for (const Link& link : links) {
        Object page = pageAt(pages, link.page);
        Object annotations = page.getKey("/Annots");
        // Annotations already on the page are kept. Handles share the object they name, so the
        // append below reaches the array held by the page.
        if (!annotations.isArray()) {
            annotations = Object::newArray();
            page.replaceKey("/Annots", annotations);
        }
        annotations.appendItem(linkAnnotation(pdf, link, pageHeight(page)));
    }
}

// A flat outline: every entry a child of the root, in the order given.
void addOutline(QPDF& pdf, Object root, const std::vector<Object>& pages, const std::vector<OutlineEntry>& entries) {
    // With no entries, front() and back() below would have nothing to return.
    if (entries.empty()) return;
    Object outlines = pdf.makeIndirectObject(Object::newDictionary());
    outlines.replaceKey("/Type", Object::newName("/Outlines"));
    std::vector<Object> items;
    items.reserve(entries.size());
    for (const OutlineEntry& entry : entries) {
        const Object& page = pageAt(pages, entry.page);
        Object destination = Object::newArray();
        destination.appendItem(page);
        destination.appendItem(Object::newName("/XYZ"));
        // A null leaves the reader's horizontal position, and the last one the zoom, as they are.
        // With top 72 on a page 792 high the height between them is 720.
        destination.appendItem(Object::newNull());
        destination.appendItem(Object::newReal(pageHeight(page) - entry.top, 3));
        destination.appendItem(Object::newNull());
        Object item = pdf.makeIndirectObject(Object::newDictionary());
        item.replaceKey("/Title", Object::newUnicodeString(entry.title));
        item.replaceKey("/Parent", outlines);
        item.replaceKey("/Dest", destination);
        if (!items.empty()) {
            item.replaceKey("/Prev", items.back());
            items.back().replaceKey("/Next", item);
        }
        items.push_back(item);
    }
    outlines.replaceKey("/First", items.front());
    outlines.replaceKey("/Last", items.back());
    // A positive count marks the entries as shown.
    outlines.replaceKey("/Count", Object::newInteger(static_cast<long long>(items.size())));
    root.replaceKey("/Outlines", outlines);
    root.replaceKey("/PageMode", Object::newName("/UseOutlines"));
}

void write(QPDF& pdf, const Sink& sink) {
    Pl_Function output("finished PDF", nullptr, [&sink](const unsigned char* data, size_t size) {
        sink(reinterpret_cast<const char*>(data), size);
    });
    QPDFWriter writer(pdf);
    writer.setOutputPipeline(&output);
    // Streams are copied as cairo compressed them.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(true);
    // Object streams would call for a cross-reference stream in place of the table.
    writer.setObjectStreamMode(qpdf_o_disable);
    // qpdf's usual ID takes in the time, so two runs would differ.
    writer.setDeterministicID(true);
    writer.write();
}

}  // namespace

void finish(std::FILE* raw, const std::string& description, const Additions& additions, const Sink& sink) {
    try {
        // C wants a repositioning between writing and reading one stream; rewind does that and
        // clears the error flag.
        std::rewind(raw);
        QPDF pdf;
        // cairo names a picture drawn twice on a page twice in the page's
        // resources; the rewrite keeps one key, so the warning is moot.
        pdf.setSuppressWarnings(true);
        // A damaged file fails here instead of being pieced together.
        pdf.setAttemptRecovery(false);
        // The false leaves closing the stream to the caller; the description takes the place of a
        // file name in qpdf's messages.
        pdf.processFile(description.c_str(), raw, false);
        const std::vector<Object>& pages = pdf.getAllPages();
        Object root = pdf.getRoot();
        if (!additions.language.empty()) root.replaceKey("/Lang", Object::newUnicodeString(additions.language));
        addLinks(pdf, pages, additions.links);
        addOutline(pdf, root, pages, additions.outline);
        write(pdf, sink);
    } catch (const Failure&) {
        throw;
    } catch (const std::exception& error) {
        // Errors from qpdf, and those a sink throws as std::exception, reach the caller as one
        // type, with just the message kept.
        throw Failure(error.what());
    }
}

}  // namespace quirewell::PdfFinishing
