/*
 * Joins separately drawn PDF files into one, written front to back through a sink, without holding
 * the output in memory. Each add reads a part's cross-reference table, gives the objects it keeps
 * new numbers and copies them with their references changed; finish then writes the outline, page
 * tree, catalog, information and table. State carries the running byte position, the object
 * offsets and the page list from one add to the next. Overlaid pages reserve form numbers that
 * later overlay parts fill in page order, so an overlay is added after the pages beneath it.
 */
#include "core/pdf/PdfAssembly.h"

#include <algorithm>
#include <ctime>

#include "core/base/Sha256.h"
#include "core/pdf/PdfSyntax.h"

namespace quirewell {
namespace {

using PdfSyntax::Value;
using Document = PdfDocument;

// Objects the assembly writes itself, at the end, under these numbers.
constexpr uint32_t catalogNumber = 1;
constexpr uint32_t pageTreeNumber = 2;
constexpr uint32_t informationNumber = 3;

std::string reference(uint32_t number) { return std::to_string(number) + " 0 R"; }

// The value must be an indirect reference; a missing key or a direct value fails alike.
uint32_t referenceIn(const Value& dictionary, std::string_view key) {
    const Value* value = dictionary.find(key);
    if (!value || value->kind != Value::Kind::reference) throw PdfAssembly::Failure("no " + std::string(key));
    return value->number;
}

bool hasType(const Value& dictionary, std::string_view type) {
    const Value* value = dictionary.find("/Type");
    return value && value->kind == Value::Kind::atom && value->text == type;
}

// PDF dates in UTC; a render's date comes from its input, never the clock.
std::string pdfDate(const std::optional<Date>& date) {
    constexpr const char* fallback = "(D:20010101000000Z)";
    const auto ms = date ? date->unixMilliseconds() : std::nullopt;
    if (!ms) return fallback;
    // Rounds down to whole seconds on both sides of 1970, where plain division would round towards
    // zero: 1500 ms gives 1, and -1500 ms gives (-1500 - 999) / 1000 = -2.
    const std::time_t seconds = static_cast<std::time_t>(*ms >= 0 ? *ms / 1000 : (*ms - 999) / 1000);
    std::tm parts{};
    // The format has room for a year of four digits, so other years take the fallback, as a
    // missing date does.
    if (!gmtime_r(&seconds, &parts) || parts.tm_year + 1900 < 1 || parts.tm_year + 1900 > 9999) return fallback;
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "(D:%Y%m%d%H%M%SZ)", &parts);
    return buffer;
}

// A drawn file as it is read: where its objects are, which it drops (its own
// catalog, page tree and information), its pages in order and their new numbers.
struct Part {
    Part(std::FILE* file, PdfAssembly::Layer of) : input(file), layer(of) {}
    PdfSyntax::Input input;
    PdfAssembly::Layer layer;
    // Byte offsets in the part's file by old number; 0 means there is no such object to read.
    std::vector<uint64_t> offsets;
    std::vector<uint32_t> renumbered;  // by old number; 0: dropped
    std::vector<uint32_t> pages;       // old numbers in page order
    std::vector<int32_t> pageIndex;    // by old number; -1: no page
    std::vector<uint32_t> forms;       // by page, of overlaid pages: the new number of the overlay's form
    std::vector<int32_t> resourcesOf;  // by old number: the overlaid page whose resources it is; -1: none
};

// The name an overlaid page paints its overlay under; cairo's names of
// resources are a lower-case letter and digits.
constexpr std::string_view overlayName = "/Overlay";

Value dictionary() { return Value{Value::Kind::dictionary}; }

Value readDictionary(Part& part, uint32_t number, std::string_view what) {
    if (number >= part.offsets.size() || part.offsets[number] == 0) throw PdfAssembly::Failure("no " + std::string(what));
    // Reading goes by the part's own offsets, so it also works for objects marked as dropped,
    // which merely get no new number.
    Value value = PdfSyntax::readObject(part.input, part.offsets[number]).value;
    if (value.kind != Value::Kind::dictionary) throw PdfAssembly::Failure("a damaged " + std::string(what));
    return value;
}

// The page's resources name the overlay's form.
void nameOverlay(Value& resources, uint32_t form) {
    if (resources.kind != Value::Kind::dictionary) throw PdfAssembly::Failure("page resources that are no dictionary");
    if (!resources.find("/XObject")) resources.set("/XObject", dictionary());
    // Looked up after the set above, so that one path serves a dictionary that was there and one
    // just made. It must be held directly: a list in an object of its own is copied separately and
    // would not get the name.
    Value* objects = resources.find("/XObject");
    if (objects->kind != Value::Kind::dictionary) throw PdfAssembly::Failure("page resources listed elsewhere");
    objects->set(overlayName, Value::atom(reference(form)));
}

// Walks the tree depth first in the order of the kids, which makes part.pages the reading order.
// Only the inner nodes are marked as dropped; the pages themselves are kept. The depth limit also
// ends a tree that refers back to itself.
void collectPages(Part& part, uint32_t node, std::vector<bool>& dropped, int depth) {
    if (depth > 32 || node >= part.offsets.size() || part.offsets[node] == 0)
        throw PdfAssembly::Failure("a damaged page tree");
    const Value tree = PdfSyntax::readObject(part.input, part.offsets[node]).value;
    if (hasType(tree, "/Page")) {
        part.pages.push_back(node);
        return;
    }
    if (!hasType(tree, "/Pages")) throw PdfAssembly::Failure("a damaged page tree");
    // Every page must stand on its own once the tree is rebuilt.
    for (const char* inherited : {"/Resources", "/MediaBox", "/CropBox", "/Rotate"})
        if (tree.find(inherited)) throw PdfAssembly::Failure("a page tree that passes attributes down");
    dropped[node] = true;
    const Value* kids = tree.find("/Kids");
    if (!kids || kids->kind != Value::Kind::array) throw PdfAssembly::Failure("a page tree without kids");
    for (const Value& kid : kids->items) {
        if (kid.kind != Value::Kind::reference) throw PdfAssembly::Failure("a damaged page tree");
        collectPages(part, kid.number, dropped, depth + 1);
    }
}

// The box holds left, bottom, right and top, so [0 0 595 842] gives 842. The height is what turns
// positions measured from the top into PDF's, measured from the bottom.
double pageHeight(const Value& page) {
    const Value* box = page.find("/MediaBox");
    if (!box || box->kind != Value::Kind::array || box->items.size() != 4)
        throw PdfAssembly::Failure("a page without its size");
    const auto bottom = box->items[1].realNumber();
    const auto top = box->items[3].realNumber();
    if (!bottom || !top) throw PdfAssembly::Failure("a page without its size");
    return *top - *bottom;
}

std::string linkAnnotation(const Document::Link& link, double height) {
    const Rect& a = link.area;
    using PdfSyntax::number;
    // The area's lower edge becomes the smaller y: on a page 842 high, an area from y 100 to 120
    // gives 722 and 742.
    return "<< /Type /Annot /Subtype /Link /Rect [ " + number(a.x) + " " + number(height - a.maxY()) + " " +
           number(a.maxX()) + " " + number(height - a.y) + " ] /Border [ 0 0 0 ] /A << /S /URI /URI " +
           PdfSyntax::literalString(link.address) + " >> >>";
}

// Compares a link with a bare page number, in both argument orders because equal_range asks both
// ways. The links must already be sorted by page.
struct PageOrder {
    bool operator()(const Document::Link& link, size_t page) const { return link.page < page; }
    bool operator()(size_t page, const Document::Link& link) const { return page < link.page; }
};

}  // namespace

struct PdfAssembly::State {
    struct Mark {
        // The title and target of one outline entry, with the page under its new number and y
        // measured from the page's bottom.
        std::string title;
        uint32_t page = 0;
        double y = 0;
    };

    Sink sink;
    std::string buffer;
    Sha256::Hasher hash;
    uint64_t written = 0;
    // Starts with four slots, for the unused number 0 and the three fixed objects, so the first
    // number handed out is 4.
    std::vector<uint64_t> offsets = std::vector<uint64_t>(informationNumber + 1, 0);  // by new number
    std::vector<uint32_t> pages;
    std::vector<Mark> outline;
    bool begun = false;
    bool finished = false;

    // Gathers small writes and passes them on once 65536 bytes are waiting. All output has to come
    // through here, or the offsets and the digest would miss it.
    void put(std::string_view bytes) {
        buffer.append(bytes);
        if (buffer.size() >= (1u << 16)) flush();
    }
    void flush() {
        if (buffer.empty()) return;
        hash.update(buffer);
        sink(buffer.data(), buffer.size());
        written += buffer.size();
        buffer.clear();
    }
    // Counts the bytes still waiting too: 70000 written and 120 in the buffer make the next byte's
    // offset 70120.
    uint64_t position() const { return written + buffer.size(); }
    // Reserves the next number with offset 0. An object has to be begun under it before finish
    // writes the table, since that is what fills in the offset.
    uint32_t allocate() {
        offsets.push_back(0);
        return static_cast<uint32_t>(offsets.size() - 1);
    }
    // The offset is taken before the object's first byte goes out, as the table must point at the
    // number that opens it.
    void begin(uint32_t number) {
        offsets[number] = position();
        put(std::to_string(number) + " 0 obj\n");
    }
    void whole(uint32_t number, std::string_view body) {
        begin(number);
        put(body);
        put("\nendobj\n");
    }

    std::vector<uint32_t> overlayForms;  // by overlaid page, in page order
    size_t overlaysDrawn = 0;
    uint32_t saveState = 0;      // the stream before an overlaid page's own
    uint32_t paintOverlay = 0;   // the stream after it

    void header(Part& part);
    void layOut(Part& part);
    void prepareOverlaid(Part& part);
    void dropOverlayPages(Part& part, std::vector<bool>& dropped);
    void copy(Part& part, uint32_t old, const std::vector<Document::Link>& links, std::vector<double>& heights);
    void overlaidPage(Part& part, Value& page, size_t index);
    void copyStreamData(Part& part, const PdfSyntax::IndirectObject& object);
    std::optional<uint64_t> streamLength(Part& part, const Value& dictionary);
    void writeForm(Part& part, size_t index);
    uint32_t smallStream(std::string_view data);
    void writeOutline(uint32_t& outlines);
    void writePageTree();
};

void PdfAssembly::State::header(Part& part) {
    std::string line;
    // Takes over the version line of the first part added; later parts do not change it. Reading
    // stops at 16 characters, so a file without line breaks is not read through.
    part.input.seek(0);
    for (int c = part.input.get(); c != EOF && c != '\n' && c != '\r' && line.size() < 16; c = part.input.get())
        line += char(c);
    if (line.rfind("%PDF-", 0) != 0) throw Failure("no PDF header");
    // Binary bytes on the second line tell transfer programs the file is no text.
    put(line + "\n%\xB5\xED\xAE\xFB\n");
    begun = true;
}

// Numbers what the part keeps, in its own order, after what came before.
void PdfAssembly::State::layOut(Part& part) {
    PdfSyntax::CrossReference xref = PdfSyntax::readCrossReference(part.input);
    part.offsets = std::move(xref.offsets);
    // Collects what gets no new number, by old number. It has to be complete before the numbering
    // below, so the page tree and an overlay's pages are gone through first.
    std::vector<bool> dropped(part.offsets.size(), false);
    const uint32_t root = referenceIn(xref.trailer, "/Root");
    if (root >= part.offsets.size() || part.offsets[root] == 0) throw Failure("no catalog");
    dropped[root] = true;
    if (const Value* info = xref.trailer.find("/Info"); info && info->kind == Value::Kind::reference &&
                                                         info->number < dropped.size())
        dropped[info->number] = true;
    const Value catalog = PdfSyntax::readObject(part.input, part.offsets[root]).value;
    collectPages(part, referenceIn(catalog, "/Pages"), dropped, 0);
    if (part.layer == PdfAssembly::Layer::overlays) dropOverlayPages(part, dropped);

    part.pageIndex.assign(part.offsets.size(), -1);
    for (size_t i = 0; i < part.pages.size(); ++i) part.pageIndex[part.pages[i]] = static_cast<int32_t>(i);
    part.renumbered.assign(part.offsets.size(), 0);
    // Numbers go up in the part's order. If a first part has objects 1 to 5 and 1, 4 and 5 are
    // dropped, 2 becomes 4 and 3 becomes 5. All are assigned before any object is copied, so
    // references forward in the file can be changed too.
    for (uint32_t n = 1; n < part.offsets.size(); ++n)
        if (part.offsets[n] != 0 && !dropped[n]) part.renumbered[n] = allocate();
    if (part.layer == PdfAssembly::Layer::overlaid) prepareOverlaid(part);
}

// Each overlaid page gets the number of its overlay's form, and its resources
// are marked to name it when they are copied.
void PdfAssembly::State::prepareOverlaid(Part& part) {
    part.resourcesOf.assign(part.offsets.size(), -1);
    for (size_t i = 0; i < part.pages.size(); ++i) {
        // The form's number is reserved now although the form is written later, when the overlay
        // is added, so the page can already refer to it.
        part.forms.push_back(allocate());
        const Value page = readDictionary(part, part.pages[i], "page");
        const Value* resources = page.find("/Resources");
        if (!resources) throw Failure("a page without resources");
        // Resources held directly in the page are named by overlaidPage when the page is copied;
        // only those in an object of their own need the mark.
        if (resources->kind != Value::Kind::reference) continue;
        const uint32_t number = resources->number;
        if (number >= part.resourcesOf.size() || part.renumbered[number] == 0) throw Failure("a page without resources");
        // Each page's overlay is a different form under the same name, so one resource dictionary
        // cannot serve two pages.
        if (part.resourcesOf[number] >= 0) throw Failure("pages that share their resources");
        part.resourcesOf[number] = static_cast<int32_t>(i);
    }
    // The two streams are the same for every overlaid page and are written once per assembly. 0
    // can stand for not yet written because allocate never returns it.
    if (saveState == 0) {
        saveState = smallStream("q");
        paintOverlay = smallStream("Q " + std::string(overlayName) + " Do");
    }
}

// An overlay's pages become forms: the pages and their content streams go,
// what they draw with stays.
void PdfAssembly::State::dropOverlayPages(Part& part, std::vector<bool>& dropped) {
    for (const uint32_t number : part.pages) {
        dropped[number] = true;
        const Value page = readDictionary(part, number, "page");
        const Value* contents = page.find("/Contents");
        // The form is built from exactly one stream, so an array of streams is refused here.
        // writeForm relies on this check when it follows the reference again.
        if (!contents || contents->kind != Value::Kind::reference || contents->number >= dropped.size())
            throw Failure("an overlay without one content stream");
        dropped[contents->number] = true;
        // The form gets its length as a plain number, so a length kept in an object of its own has
        // no further use.
        const Value* length = readDictionary(part, contents->number, "content stream").find("/Length");
        if (length && length->kind == Value::Kind::reference && length->number < dropped.size())
            dropped[length->number] = true;
    }
}

uint32_t PdfAssembly::State::smallStream(std::string_view data) {
    const uint32_t number = allocate();
    whole(number, "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + std::string(data) + "\nendstream");
    return number;
}

// The page's own drawing is kept apart by a saved state, and the overlay is
// painted last, in the page's default space.
void PdfAssembly::State::overlaidPage(Part& part, Value& page, size_t index) {
    Value* contents = page.find("/Contents");
    if (!contents) throw Failure("a page without content");
    // The new contents read as: save the state, the page's own streams, restore it and paint the
    // overlay. Without the restore, a transform or clip left by the page would also apply to the
    // overlay.
    Value painted{Value::Kind::array};
    painted.items.push_back(Value::atom(reference(saveState)));
    if (contents->kind == Value::Kind::array)
        for (const Value& item : contents->items) painted.items.push_back(item);
    else
        painted.items.push_back(*contents);
    painted.items.push_back(Value::atom(reference(paintOverlay)));
    *contents = std::move(painted);
    if (Value* resources = page.find("/Resources"); resources && resources->kind == Value::Kind::dictionary)
        nameOverlay(*resources, part.forms[index]);
}

// Writes one kept object under its new number. A page among them also gets its new parent, its
// overlay streams and its links on the way.
void PdfAssembly::State::copy(Part& part, uint32_t old, const std::vector<Document::Link>& links,
                              std::vector<double>& heights) {
    PdfSyntax::IndirectObject object = PdfSyntax::readObject(part.input, part.offsets[old]);
    if (object.number != old) throw Failure("object " + std::to_string(old) + " is not where the table says");
    // Old numbers that were dropped or lie outside the table give 0. New numbers are put into
    // values as atoms rather than references, which keeps them apart from the old ones this maps.
    const auto renumber = [&part](uint32_t n) { return n < part.renumbered.size() ? part.renumbered[n] : 0u; };

    std::vector<const Document::Link*> onPage;
    if (const int32_t index = part.pageIndex[old]; index >= 0) {
        Value& page = object.value;
        const double height = pageHeight(page);
        heights[static_cast<size_t>(index)] = height;
        // The parent is the fixed page tree number, known long before the tree itself is written.
        page.set("/Parent", Value::atom(reference(pageTreeNumber)));
        if (part.layer == PdfAssembly::Layer::overlaid) overlaidPage(part, page, static_cast<size_t>(index));
        // Links are kept as drawn, so in page order.
        const auto [from, to] = std::equal_range(links.begin(), links.end(), static_cast<size_t>(index), PageOrder{});
        for (auto link = from; link != to; ++link) onPage.push_back(&*link);
        if (!onPage.empty()) {
            if (!page.find("/Annots")) page.set("/Annots", Value{Value::Kind::array});
            Value* annotations = page.find("/Annots");
            if (annotations->kind != Value::Kind::array) throw Failure("a page whose annotations are elsewhere");
            // The annotations follow the part's objects, in the order drawn.
            for (size_t i = 0; i < onPage.size(); ++i)
                annotations->items.push_back(Value::atom(reference(static_cast<uint32_t>(offsets.size() + i))));
        }
    }

    if (!part.resourcesOf.empty() && part.resourcesOf[old] >= 0)
        nameOverlay(object.value, part.forms[static_cast<size_t>(part.resourcesOf[old])]);

    std::string body;
    // The changed numbers go into the text only. object.value keeps the old ones, which
    // copyStreamData needs to find a length in the part's file.
    PdfSyntax::write(object.value, body, renumber);
    begin(renumber(old));
    put(body);
    copyStreamData(part, object);
    put("\nendobj\n");

    for (const Document::Link* link : onPage) whole(allocate(), linkAnnotation(*link, heights[part.pageIndex[old]]));
}

// Follows a length given by reference through the part's own offsets, as PDF writers often put it
// after the stream. Empty when there is no length or it is no unsigned number.
std::optional<uint64_t> PdfAssembly::State::streamLength(Part& part, const Value& dictionary) {
    const Value* length = dictionary.find("/Length");
    if (length && length->kind == Value::Kind::reference && length->number < part.offsets.size() &&
        part.offsets[length->number] != 0)
        return PdfSyntax::readObject(part.input, part.offsets[length->number]).value.unsignedNumber();
    if (length) return length->unsignedNumber();
    return std::nullopt;
}

void PdfAssembly::State::copyStreamData(Part& part, const PdfSyntax::IndirectObject& object) {
    if (!object.streamStart) return;
    const std::optional<uint64_t> length = streamLength(part, object.value);
    if (!length) throw Failure("a stream without its length");
    put("\nstream\n");
    // Finding the length may have moved the input elsewhere, so the position is set only now. The
    // bytes are copied as they are, still encoded, and endstream right after them confirms the
    // length.
    part.input.seek(*object.streamStart);
    part.input.copy(*length, [this](std::string_view bytes) { put(bytes); });
    if (!PdfSyntax::wordFollows(part.input, "endstream")) throw Failure("a stream longer than its length");
    put("\nendstream");
}

// An overlay's page as the form its overlaid page paints: its content stream
// with the page's box and resources.
void PdfAssembly::State::writeForm(Part& part, size_t index) {
    if (overlaysDrawn >= overlayForms.size()) throw Failure("an overlay without a page under it");
    // The count runs on across add calls, so overlays pair with overlaid pages by order alone:
    // after overlaid parts of three and two pages, the fourth overlay page goes to the first page
    // of the second part.
    const uint32_t form = overlayForms[overlaysDrawn++];
    const Value page = readDictionary(part, part.pages[index], "page");
    const Value* box = page.find("/MediaBox");
    const Value* resources = page.find("/Resources");
    if (!box || !resources) throw Failure("an overlay without its size or resources");
    const PdfSyntax::IndirectObject content =
        PdfSyntax::readObject(part.input, part.offsets[page.find("/Contents")->number]);
    if (!content.streamStart || content.value.kind != Value::Kind::dictionary)
        throw Failure("an overlay without its content");
    const std::optional<uint64_t> length = streamLength(part, content.value);
    if (!length) throw Failure("a stream without its length");

    // Starting from the stream's own dictionary keeps entries such as its filter, which the copied
    // bytes still need.
    Value dictionary = content.value;
    // The object that may have held the length was dropped, so the reference gives way to the
    // number itself.
    dictionary.set("/Length", Value::atom(std::to_string(*length)));
    dictionary.set("/Type", Value::atom("/XObject"));
    dictionary.set("/Subtype", Value::atom("/Form"));
    dictionary.set("/BBox", *box);
    dictionary.set("/Resources", *resources);
    std::string body;
    PdfSyntax::write(dictionary, body, [&part](uint32_t n) { return n < part.renumbered.size() ? part.renumbered[n] : 0u; });
    begin(form);
    put(body);
    copyStreamData(part, content);
    put("\nendobj\n");
}

void PdfAssembly::State::writeOutline(uint32_t& outlines) {
    // Leaves outlines at 0, by which finish knows to leave the outline out of the catalog.
    if (outline.empty()) return;
    outlines = allocate();
    const uint32_t first = static_cast<uint32_t>(offsets.size());
    // Reserves all the entries in one run, so each can name its neighbours before they are
    // written. With three entries and first at 20, they are 20 to 22 and the last is 20 + 3 - 1.
    for (size_t i = 0; i < outline.size(); ++i) allocate();
    for (size_t i = 0; i < outline.size(); ++i) {
        const Mark& mark = outline[i];
        const uint32_t number = first + static_cast<uint32_t>(i);
        std::string item = "<< /Title " + PdfSyntax::textString(mark.title) + " /Parent " + reference(outlines);
        if (i > 0) item += " /Prev " + reference(number - 1);
        if (i + 1 < outline.size()) item += " /Next " + reference(number + 1);
        item += " /Dest [ " + reference(mark.page) + " /XYZ null " + PdfSyntax::number(mark.y) + " null ] >>";
        whole(number, item);
    }
    whole(outlines, "<< /Type /Outlines /First " + reference(first) + " /Last " +
                         reference(first + static_cast<uint32_t>(outline.size()) - 1) +
                         " /Count " + std::to_string(outline.size()) + " >>");
}

// The tree is rebuilt flat, with all pages as direct kids of one node. That is why collectPages
// refuses trees whose inner nodes hold attributes for their pages.
void PdfAssembly::State::writePageTree() {
    begin(pageTreeNumber);
    put("<< /Type /Pages /Count " + std::to_string(pages.size()) + " /Kids [");
    for (const uint32_t page : pages) put(" " + reference(page));
    put(" ] >>\nendobj\n");
}

PdfAssembly::PdfAssembly(Sink sink) : state_(std::make_unique<State>()) { state_->sink = std::move(sink); }

PdfAssembly::~PdfAssembly() = default;

uint64_t PdfAssembly::bytes() const { return state_->position(); }

void PdfAssembly::add(const Document& document, Layer layer) {
    State& s = *state_;
    if (s.finished) throw Failure("the document is finished");
    // The drawn file can be read only once the document is closed.
    if (!document.drawn()) throw Failure("a document not closed");
    try {
        Part part(document.drawn(), layer);
        if (!s.begun) s.header(part);
        s.layOut(part);
        std::vector<double> heights(part.pages.size(), 0);
        // Copying fills in the heights, which the outline entries below need, so all the part's
        // objects go first.
        for (uint32_t n = 1; n < part.offsets.size(); ++n)
            if (part.renumbered[n] != 0) s.copy(part, n, document.links(), heights);
        // An overlay adds no pages of its own: its drawing resources are copied by now, and its
        // pages go out as forms.
        if (layer == Layer::overlays) {
            if (!document.links().empty() || !document.outline().empty())
                throw Failure("an overlay with links or outline entries");
            for (size_t i = 0; i < part.pages.size(); ++i) s.writeForm(part, i);
            return;
        }
        s.overlayForms.insert(s.overlayForms.end(), part.forms.begin(), part.forms.end());
        for (const Document::OutlineEntry& entry : document.outline()) {
            if (entry.page >= part.pages.size()) throw Failure("no page " + std::to_string(entry.page + 1));
            // Turns the distance from the top into PDF's y: an entry 42 down a page 842 high
            // points at 800.
            s.outline.push_back({entry.title, part.renumbered[part.pages[entry.page]], heights[entry.page] - entry.top});
        }
        // Copying matches links to the pages it meets, so a link to a page beyond the last would
        // otherwise vanish without a word.
        for (const Document::Link& link : document.links())
            if (link.page >= part.pages.size()) throw Failure("no page " + std::to_string(link.page + 1));
        for (const uint32_t page : part.pages) s.pages.push_back(part.renumbered[page]);
    } catch (const PdfSyntax::Error& error) {
        throw Failure(error.what());
    }
}

void PdfAssembly::finish(const Document::Info& info) {
    State& s = *state_;
    if (s.finished) throw Failure("the document is finished");
    if (s.pages.empty()) throw Failure("a document without pages");
    // A reserved form that was never written would leave pages pointing at an object that is not
    // there.
    if (s.overlaysDrawn != s.overlayForms.size()) throw Failure("an overlaid page without its overlay");
    // Set before the first byte goes out, so finish cannot be run again even when writing fails
    // halfway.
    s.finished = true;

    uint32_t outlines = 0;
    s.writeOutline(outlines);
    s.writePageTree();
    std::string catalog = "<< /Type /Catalog /Pages " + reference(pageTreeNumber);
    if (!info.language.empty()) catalog += " /Lang " + PdfSyntax::textString(info.language);
    if (outlines != 0) catalog += " /Outlines " + reference(outlines) + " /PageMode /UseOutlines";
    s.whole(catalogNumber, catalog + " >>");
    std::string information = "<<";
    const std::pair<const char*, const std::string*> fields[] = {
        {"/Title", &info.title},       {"/Author", &info.author},   {"/Subject", &info.subject},
        {"/Keywords", &info.keywords}, {"/Creator", &info.creator},
    };
    for (const auto& [key, value] : fields)
        if (!value->empty()) information += std::string(" ") + key + " " + PdfSyntax::textString(*value);
    const std::string date = pdfDate(info.created);
    s.whole(informationNumber, information + " /CreationDate " + date + " /ModDate " + date + " >>");

    // The document's ID is the digest of everything before the table, so the
    // same drawing gives the same ID.
    s.flush();
    // Bytes enter the digest only when flushed, hence the flush before this. Of the 64 hex digits
    // the first 32 are kept, giving an ID of 16 bytes.
    const std::string id = s.hash.finishHex().substr(0, 32);
    const uint64_t table = s.position();
    // The table has one line for each number from 0 on, so its size is one more than the highest
    // number.
    s.put("xref\n0 " + std::to_string(s.offsets.size()) + "\n0000000000 65535 f \n");
    char entry[24];
    for (size_t n = 1; n < s.offsets.size(); ++n) {
        // Readers find an entry by its place, so each must be exactly 20 bytes long, with the
        // space before the line break counted: offset 1234 becomes 0000001234.
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(s.offsets[n]));
        s.put(entry);
    }
    s.put("trailer\n<< /Size " + std::to_string(s.offsets.size()) + " /Root " + reference(catalogNumber) +
          " /Info " + reference(informationNumber) + " /ID [ <" + id + "> <" + id + "> ] >>\nstartxref\n" +
          std::to_string(table) + "\n%%EOF\n");
    s.flush();
}

void PdfAssembly::write(Document& document, const Sink& sink) {
    if (!document.close()) throw Failure(document.problem());
    PdfAssembly assembly(sink);
    assembly.add(document);
    assembly.finish(document.info());
}

// Gives the whole file or an empty string: when a std::exception comes up, whatever was already
// gathered is discarded.
std::string PdfAssembly::bytes(Document& document) {
    std::string out;
    try {
        write(document, [&out](const char* data, size_t size) { out.append(data, size); });
    } catch (const std::exception&) {
        return {};
    }
    return out;
}

}  // namespace quirewell
