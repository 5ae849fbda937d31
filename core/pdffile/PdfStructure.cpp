/*
 * Examines a PDF with qpdf: what it carries beyond plain page content, a digest of a page by
 * value, and how many operators a page runs and which pictures it draws. Content streams pass
 * through ContentScanner and picture data through HashingPipeline; names the scanner collects are
 * looked up in the resources, and forms are scanned in turn. File::Impl keeps results per object
 * and fills them from const methods without a lock, so a File serves one thread at a time. Work
 * past a limit yields no digest or drawing, while additions() returns what it has found so far.
 */
#include "core/pdffile/PdfStructure.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "core/base/Sha256.h"

namespace quirewell::PdfStructure {
namespace {

// Signals that the work is given up, for a passed limit or for data that cannot be read. It has no
// base class, so it is caught by catch (...) and turned into an empty result.
struct OverBudget {};

// NUL counts as white space in PDF, unlike in C's isspace.
bool isWhite(unsigned char c) { return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool isDelimiter(unsigned char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}

// What a whole file may inflate, pages and pictures together, so many
// small bombs cost no more than one.
struct Inflated {
    size_t bytes = 0;
    void add(size_t length) {
        // 512 MiB. The count never goes down, so once it is passed, further inflating through the
        // same File fails too; results already kept still answer.
        constexpr size_t limit = size_t{512} << 20;
        bytes += length;
        if (bytes > limit) throw OverBudget{};
    }
};

// Counts the operators of a content stream as it streams past, keeping the
// names drawn by Do in order; throws OverBudget past either limit. Strings,
// comments and inline image data hold no operators.
class ContentScanner final : public Pipeline {
public:
    // The null next pipeline makes this the end of the chain: bytes are looked at and dropped.
    ContentScanner(int64_t maxOperators, size_t maxBytes, Inflated& inflated)
        : Pipeline("content", nullptr), maxOperators_(maxOperators), maxBytes_(maxBytes), inflated_(inflated) {}

    // Chunks may end anywhere, even inside a token or string, so the scanning state lives in
    // members. Both byte limits are checked before the chunk is scanned.
    void write(unsigned char const* data, size_t length) override {
        bytes_ += length;
        inflated_.add(length);
        if (bytes_ > maxBytes_) throw OverBudget{};
        for (size_t i = 0; i < length; ++i) take(data[i]);
    }
    // Counts a token that runs up to the end of the data. A repeated call finds the normal state
    // and adds nothing.
    void finish() override { endToken(); }

    int64_t operators() const { return operators_; }
    const std::vector<std::string>& drawn() const { return drawn_; }

private:
    // lessThan waits for the byte after '<', which tells a dictionary from a hex string.
    enum class State { normal, lessThan, string, hexString, comment, token, name, imageData };

    // Takes one byte. In "/Im1 Do " the first space ends the name, which becomes lastName_, and
    // the second ends the operator, which counts one and puts "Im1" in drawn_.
    void take(unsigned char c) {
        switch (state_) {
            case State::comment:
                if (c == '\n' || c == '\r') state_ = State::normal;
                return;
            case State::string:
                // A backslash shields the next byte, so "\)" does not close the string. Bare
                // parentheses nest: "(a(b)c)" takes the depth through 1, 2, 1 and 0.
                if (escaped_) escaped_ = false;
                else if (c == '\\') escaped_ = true;
                else if (c == '(') ++depth_;
                else if (c == ')' && --depth_ == 0) state_ = State::normal;
                return;
            case State::hexString:
                if (c == '>') state_ = State::normal;
                return;
            case State::lessThan:
                // After "<<" the dictionary's content is scanned as ordinary tokens, and its ">>"
                // is skipped as delimiters. "<>" is an empty string and ends at once.
                state_ = c == '<' ? State::normal : State::hexString;
                if (c == '>') state_ = State::normal;
                return;
            case State::imageData: imageByte(c); return;
            case State::token:
            case State::name:
                if (!isWhite(c) && !isDelimiter(c)) {
                    // Keeps a long run of bytes without a break from growing in memory.
                    if (token_.size() < 64) token_ += static_cast<char>(c);
                    return;
                }
                // The byte that ends a token may begin the next one, as '/' does in "Q/Im1", so it
                // goes on to the code below the switch.
                endToken();
                break;
            case State::normal: break;
        }
        // The white space after ID leaves here, so the imageData state just set by endToken()
        // stays in place.
        if (isWhite(c)) return;
        // Brackets, braces and closing signs merely separate tokens and change no state.
        if (c == '%') state_ = State::comment;
        else if (c == '(') state_ = State::string, depth_ = 1, escaped_ = false;
        else if (c == '<') state_ = State::lessThan;
        else if (c == '/') state_ = State::name, token_.clear();
        else if (isDelimiter(c)) return;
        else state_ = State::token, token_.assign(1, static_cast<char>(c));
    }

    void endToken() {
        const State ended = state_;
        state_ = State::normal;
        // Operands come before their operator, so the name is held until a Do may ask for it.
        if (ended == State::name) {
            lastName_ = token_;
            return;
        }
        if (ended != State::token || token_.empty()) return;
        const char first = token_[0];
        // Numbers are operands: a digit, sign or point in front is enough to tell, as in "-.5".
        if ((first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.') return;
        if (token_ == "true" || token_ == "false" || token_ == "null") return;
        // "q 1 0 0 1 0 0 cm /Im1 Do Q" counts four: q, cm, Do and Q. With a limit of three, Q
        // throws.
        if (++operators_ > maxOperators_) throw OverBudget{};
        if (token_ == "Do") drawn_.push_back(lastName_);
        // BI and ID have been counted like other operators; the closing EI is consumed by
        // imageByte() and is not.
        if (token_ == "ID") state_ = State::imageData, imageMatch_ = 0;
    }

    // Inline image data ends at white space, "EI" and white space (or the end).
    void imageByte(unsigned char c) {
        // imageMatch_ is how much of the ending has been seen: 1 for white space, 2 with E, 3 with
        // I. A delimiter after EI ends the data too; any other byte means that the letters were
        // part of the picture.
        if (imageMatch_ == 3) {
            if (isWhite(c) || isDelimiter(c)) {
                state_ = State::normal;
                // The byte after EI is scanned afresh, as it may open a name or a string.
                take(c);
                return;
            }
            imageMatch_ = 0;
        }
        // White space starts the match again from any point, so two line breaks before EI do no
        // harm.
        if (isWhite(c)) imageMatch_ = 1;
        else if (imageMatch_ == 1 && c == 'E') imageMatch_ = 2;
        else if (imageMatch_ == 2 && c == 'I') imageMatch_ = 3;
        else imageMatch_ = 0;
    }

    int64_t maxOperators_;
    size_t maxBytes_;
    // Shared with the other pipelines of the same File, whose Impl must outlive this one.
    Inflated& inflated_;
    size_t bytes_ = 0;
    int64_t operators_ = 0;
    State state_ = State::normal;
    int depth_ = 0;
    bool escaped_ = false;
    int imageMatch_ = 0;
    std::string token_;
    std::string lastName_;
    std::vector<std::string> drawn_;
};

// Hashes what streams past; throws OverBudget past the limit.
class HashingPipeline final : public Pipeline {
public:
    HashingPipeline(size_t maxBytes, Inflated& inflated)
        : Pipeline("picture", nullptr), maxBytes_(maxBytes), inflated_(inflated) {}
    // The limits are checked before hashing, so a chunk that passes one is not hashed.
    void write(unsigned char const* data, size_t length) override {
        bytes_ += length;
        inflated_.add(length);
        if (bytes_ > maxBytes_) throw OverBudget{};
        hasher_.update(data, length);
    }
    // Nothing is held back between writes; the result is taken through hex().
    void finish() override {}
    std::string hex() { return hasher_.finishHex(); }

private:
    size_t maxBytes_;
    Inflated& inflated_;
    size_t bytes_ = 0;
    Sha256::Hasher hasher_;
};

constexpr size_t maxPictureBytes = size_t{256} << 20;  // inflated; a page's picture is far smaller
// The page is depth 0 and its forms depth 1, so twelve levels of forms are followed and a
// thirteenth gives no drawing.
constexpr int maxFormDepth = 12;
// Counts arrays, dictionaries and references alike, which bounds the recursion of digest().
constexpr int maxObjectDepth = 64;
constexpr size_t maxTreeNodes = 100'000;  // outline and annotation entries looked at

// Boxes within 0.001 of each other at each side are the same, so 595.276 and 595.2756 match.
// Anything that is not a rectangle matches nothing.
bool sameBox(QPDFObjectHandle a, QPDFObjectHandle b) {
    if (!a.isRectangle() || !b.isRectangle()) return false;
    const auto x = a.getArrayAsRectangle(), y = b.getArrayAsRectangle();
    constexpr double tolerance = 1e-3;
    return std::fabs(x.llx - y.llx) <= tolerance && std::fabs(x.lly - y.lly) <= tolerance &&
           std::fabs(x.urx - y.urx) <= tolerance && std::fabs(x.ury - y.ury) <= tolerance;
}

// A link's own action opens an address or a place in the file; anything
// else, or a chain of actions, is an addition.
bool isPlainLinkAction(QPDFObjectHandle action) {
    // A link or outline entry without an action, such as one with just a destination, is plain.
    if (!action.isDictionary()) return true;
    if (action.hasKey("/Next")) return false;
    QPDFObjectHandle kind = action.getKey("/S");
    return kind.isName() && (kind.getName() == "/URI" || kind.getName() == "/GoTo");
}

}  // namespace

struct File::Impl {
    // Declared before pdf, so it is destroyed after it: qpdf reads from this buffer without
    // copying it.
    std::shared_ptr<const std::string> bytes;
    QPDF pdf;
    std::vector<QPDFPageObjectHelper> pages;
    // An empty value here means that the form failed or is still being scanned, and among the
    // pictures that one could not be read. Either way it is not tried again.
    mutable std::map<QPDFObjGen, std::optional<Drawing>> forms;
    mutable std::map<QPDFObjGen, std::optional<std::string>> pictures;
    mutable Inflated inflated;
    mutable std::map<QPDFObjGen, std::string> objectDigests;
    // The objects whose digests are being computed further up the call stack.
    mutable std::set<QPDFObjGen> digesting;

    // A digest of the object and all it refers to, by value. Back links to
    // the page tree and to the annotation's page are left out.
    std::string digest(QPDFObjectHandle object, int depth = 0) const {
        if (depth > maxObjectDepth) throw OverBudget{};
        const bool indirect = object.isIndirect();
        const QPDFObjGen id = object.getObjGen();
        // Direct objects have no number of their own, so just indirect ones are remembered and
        // watched for cycles. One that is met again inside itself gives the fixed word "cycle"
        // where recursion would not end.
        if (indirect) {
            if (const auto known = objectDigests.find(id); known != objectDigests.end()) return known->second;
            if (!digesting.insert(id).second) return "cycle";
        }
        Sha256::Hasher hasher;
        switch (object.getTypeCode()) {
            case ::ot_boolean: hasher.update(object.getBoolValue() ? "true" : "false"); break;
            // The letter in front keeps types apart: the integer 1 is hashed as "i1" and the
            // string 1 as "s1".
            case ::ot_integer: hasher.update("i" + std::to_string(object.getIntValue())); break;
            case ::ot_real: {
                char number[40];
                // Nine significant digits make 1.0 and 1.00 alike, both "r1".
                std::snprintf(number, sizeof number, "r%.9g", object.getNumericValue());
                hasher.update(number);
                break;
            }
            case ::ot_string: hasher.update("s" + object.getStringValue()); break;
            case ::ot_name: hasher.update("n" + object.getName()); break;
            case ::ot_array:
                hasher.update("[");
                // Items enter as their digests, so [1 [2]] and [1 2] come out different.
                for (QPDFObjectHandle item : object.aitems()) hasher.update(digest(item, depth + 1) + ",");
                break;
            case ::ot_dictionary: hasher.update("<<" + dictionaryDigest(object, {}, depth)); break;
            case ::ot_stream: {
                bool filtered = false;
                HashingPipeline data(maxPictureBytes, inflated);
                // Decoding covers general filters such as Flate; `filtered` tells whether it was
                // done.
                if (!object.pipeStreamData(&data, &filtered, 0, qpdf_dl_generalized, true, false)) throw OverBudget{};
                const std::set<std::string> coding = {"/Length", "/Filter", "/DecodeParms", "/DL"};
                // Decoded data no longer depends on how it was packed, so the keys that describe
                // the coding are dropped and the same content compressed in another way digests
                // alike. Data left as stored keeps its filter keys. The length is left out in both
                // cases.
                hasher.update("stream" + dictionaryDigest(object.getDict(), filtered ? coding : std::set<std::string>{"/Length"}, depth) +
                              data.hex());
                break;
            }
            default: hasher.update("null"); break;
        }
        std::string result = hasher.finishHex();
        if (indirect) {
            digesting.erase(id);
            objectDigests[id] = result;
        }
        return result;
    }

    std::string dictionaryDigest(QPDFObjectHandle dictionary, const std::set<std::string>& skipped, int depth) const {
        std::string text;
        // getKeys() returns a sorted set, so the order of keys in the file does not matter.
        for (const std::string& key : dictionary.getKeys()) {
            // Following these would draw the neighbouring pages into a page's digest.
            if (skipped.count(key) || key == "/Parent" || key == "/P") continue;
            text += key + "=" + digest(dictionary.getKey(key), depth + 1) + ";";
        }
        return text;
    }

    std::optional<std::string> picture(QPDFObjectHandle image, int depth = 0) const {
        const QPDFObjGen id = image.getObjGen();
        if (const auto known = pictures.find(id); known != pictures.end()) return known->second;
        std::optional<std::string> digest;
        try {
            QPDFObjectHandle dictionary = image.getDict();
            std::string facts;
            // Equal data with another width or colour space is another picture, so these entries
            // are hashed ahead of the data.
            for (const char* key : {"/Width", "/Height", "/BitsPerComponent", "/ColorSpace", "/Decode", "/ImageMask",
                                    "/Mask", "/Intent"})
                facts += std::string(key) + dictionary.getKey(key).unparse() + "\n";
            QPDFObjectHandle mask = dictionary.getKey("/SMask");
            // A mask is hashed as a picture of its own at depth 1, where a further /SMask is
            // ignored, so masks cannot recurse.
            if (mask.isStream() && depth == 0) {
                const auto maskDigest = picture(mask, 1);
                // A picture whose mask cannot be read has no digest either, rather than one that
                // hides the gap.
                if (!maskDigest) throw OverBudget{};
                facts += "/SMask" + *maskDigest + "\n";
            }
            HashingPipeline hashing(maxPictureBytes, inflated);
            hashing.write(reinterpret_cast<const unsigned char*>(facts.data()), facts.size());
            // A filter qpdf does not undo (a JPEG's) leaves the bytes as stored.
            bool filtered = false;
            if (!image.pipeStreamData(&hashing, &filtered, 0, qpdf_dl_generalized, true, false)) throw OverBudget{};
            digest = hashing.hex();
        } catch (...) {
            digest.reset();
        }
        // Failures are kept as well, so an unreadable picture drawn many times is read once.
        pictures[id] = digest;
        return digest;
    }

    // The drawing of a content stream (or array of them) with its resources.
    std::optional<Drawing> drawing(QPDFObjectHandle content, QPDFObjectHandle resources, const Budget& budget,
                                   int depth) const {
        // One scanner serves the whole array, so its limits apply to the streams together.
        ContentScanner scanner(budget.operators, budget.contentBytes, inflated);
        try {
            const std::vector<QPDFObjectHandle> streams =
                content.isArray() ? content.getArrayAsVector() : std::vector<QPDFObjectHandle>{content};
            for (QPDFObjectHandle stream : streams) {
                // A page without contents ends up here with a null object and gives an empty
                // drawing, not a failure.
                if (!stream.isStream()) continue;
                bool filtered = false;
                // Bytes still packed by a filter qpdf does not undo would be scanned as nonsense,
                // so they give no drawing.
                if (!stream.pipeStreamData(&scanner, &filtered, 0, qpdf_dl_generalized, true, false) || !filtered)
                    return std::nullopt;
                scanner.write(reinterpret_cast<const unsigned char*>("\n"), 1);  // streams join at white space
            }
            scanner.finish();
        } catch (...) {
            return std::nullopt;
        }
        Drawing result;
        result.operators = scanner.operators();
        // Without resources the names lead nowhere: each Do still counts as an operator but adds
        // no picture.
        QPDFObjectHandle xobjects = resources.isDictionary() ? resources.getKey("/XObject") : QPDFObjectHandle();
        for (const std::string& name : scanner.drawn()) {
            QPDFObjectHandle drawn = xobjects.isDictionary() ? xobjects.getKey("/" + name) : QPDFObjectHandle();
            if (!drawn.isStream()) continue;
            QPDFObjectHandle subtype = drawn.getDict().getKey("/Subtype");
            if (subtype.isName() && subtype.getName() == "/Image") {
                // Pictures are listed in drawing order, and one drawn twice is listed twice.
                auto digest = picture(drawn);
                if (!digest) return std::nullopt;
                result.pictures.push_back(std::move(*digest));
            } else if (subtype.isName() && subtype.getName() == "/Form") {
                const auto inner = form(drawn, resources, budget, depth + 1);
                if (!inner) return std::nullopt;
                // A form's operators count each time it is drawn: a page with 10 of its own that
                // draws a form of 5 twice comes to 20.
                result.operators += inner->operators;
                result.pictures.insert(result.pictures.end(), inner->pictures.begin(), inner->pictures.end());
            }
            // The scanner limits a single run; this holds the sum of page and forms to the same
            // number.
            if (result.operators > budget.operators) return std::nullopt;
        }
        return result;
    }

    std::optional<Drawing> form(QPDFObjectHandle stream, QPDFObjectHandle outer, const Budget& budget,
                                int depth) const {
        if (depth > maxFormDepth) return std::nullopt;
        const QPDFObjGen id = stream.getObjGen();
        // A form met again inside itself finds the empty entry set below. That passes up as a
        // failure, so the whole drawing comes out as none.
        if (const auto known = forms.find(id); known != forms.end()) return known->second;
        forms[id] = std::nullopt;  // a form that draws itself never ends
        QPDFObjectHandle own = stream.getDict().getKey("/Resources");
        // A form without resources of its own uses those of the content that draws it.
        auto result = drawing(stream, own.isDictionary() ? own : outer, budget, depth);
        forms[id] = result;
        return result;
    }
};

// Impl is complete here, as the moves and the destructor need.
File::File(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
File::File(File&&) noexcept = default;
File& File::operator=(File&&) noexcept = default;
File::~File() = default;

template <typename Process>
std::optional<File> File::processed(std::unique_ptr<Impl> impl, Process&& process) {
    try {
        // Set before loading, since reading the file may already raise warnings.
        impl->pdf.setSuppressWarnings(true);
        process(impl->pdf);
        // The pages are gathered at once, so a page tree that cannot be read makes the opening
        // fail rather than a later call.
        impl->pages = QPDFPageDocumentHelper(impl->pdf).getAllPages();
    } catch (...) {
        return std::nullopt;
    }
    return File(std::move(impl));
}

std::optional<File> File::fromBytes(std::shared_ptr<const std::string> bytes) {
    if (!bytes || bytes->empty()) return std::nullopt;
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
    // Moving impl does not move the string it points to, so this reference stays good inside the
    // lambda.
    const std::string& held = *impl->bytes;
    return processed(std::move(impl), [&](QPDF& pdf) { pdf.processMemoryFile("file", held.data(), held.size()); });
}

std::optional<File> File::open(const std::string& path) {
    return processed(std::make_unique<Impl>(), [&](QPDF& pdf) { pdf.processFile(path.c_str()); });
}

int File::pageCount() const { return static_cast<int>(impl_->pages.size()); }

std::vector<Addition> File::additions() const {
    // The set reports each kind once, in the order of the enumeration and not of finding.
    std::set<Addition> found;
    try {
        QPDFObjectHandle root = impl_->pdf.getRoot();
        if (root.hasKey("/OpenAction") || root.hasKey("/AA")) found.insert(Addition::actions);
        if (root.hasKey("/AcroForm")) found.insert(Addition::formFields);
        if (root.hasKey("/AF")) found.insert(Addition::embeddedFiles);
        QPDFObjectHandle names = root.getKey("/Names");
        if (names.isDictionary()) {
            if (names.hasKey("/JavaScript")) found.insert(Addition::actions);
            if (names.hasKey("/EmbeddedFiles")) found.insert(Addition::embeddedFiles);
        }

        // One count for outline entries and annotations together.
        size_t looked = 0;
        // Outline entries may carry actions too; the outline itself is not an addition.
        QPDFObjectHandle outlines = root.getKey("/Outlines");
        // Stops outlines whose links run in a circle. Direct items cannot be recognised again, and
        // for them the count is the bound.
        std::set<QPDFObjGen> seen;
        std::vector<QPDFObjectHandle> pending;
        if (outlines.isDictionary()) pending.push_back(outlines.getKey("/First"));
        while (!pending.empty() && looked++ < maxTreeNodes) {
            QPDFObjectHandle item = pending.back();
            pending.pop_back();
            if (!item.isDictionary() || (item.isIndirect() && !seen.insert(item.getObjGen()).second)) continue;
            if (!isPlainLinkAction(item.getKey("/A")) || item.hasKey("/AA")) found.insert(Addition::actions);
            // Missing keys come back as null and are dropped by the dictionary test when popped.
            pending.push_back(item.getKey("/Next"));
            pending.push_back(item.getKey("/First"));
        }

        for (QPDFPageObjectHelper& page : impl_->pages) {
            QPDFObjectHandle object = page.getObjectHandle();
            if (object.hasKey("/AA")) found.insert(Addition::actions);
            QPDFObjectHandle unit = object.getKey("/UserUnit");
            // A unit of 1 is the default and changes nothing, so writing it out is not an
            // addition.
            if (!unit.isNull() && !(unit.isNumber() && unit.getNumericValue() == 1.0)) found.insert(Addition::userUnit);
            // The false asks qpdf not to copy a shared value into the page, so reading leaves the
            // document as it was.
            QPDFObjectHandle media = page.getAttribute("/MediaBox", false);
            for (const char* box : {"/CropBox", "/BleedBox", "/TrimBox", "/ArtBox"}) {
                QPDFObjectHandle other = page.getAttribute(box, false);
                if (!other.isNull() && !sameBox(other, media)) found.insert(Addition::pageBoxes);
            }
            QPDFObjectHandle annotations = object.getKey("/Annots");
            if (!annotations.isArray()) continue;
            for (QPDFObjectHandle annotation : annotations.aitems()) {
                // Past the limit this leaves just the annotations; the boxes and actions of later
                // pages are still checked.
                if (looked++ >= maxTreeNodes) break;
                if (!annotation.isDictionary()) continue;
                QPDFObjectHandle subtype = annotation.getKey("/Subtype");
                // An annotation without a subtype gets an empty kind and falls to the last branch.
                const std::string kind = subtype.isName() ? subtype.getName() : "";
                if (annotation.hasKey("/AA")) found.insert(Addition::actions);
                if (kind == "/Link") {
                    if (!isPlainLinkAction(annotation.getKey("/A"))) found.insert(Addition::actions);
                } else if (kind == "/Widget") {
                    found.insert(Addition::formFields);
                } else if (kind == "/FileAttachment") {
                    found.insert(Addition::embeddedFiles);
                } else {
                    found.insert(Addition::annotations);
                }
            }
        }
    } catch (...) {
        // What could not be read cannot be shown either; the pages decide.
    }
    return {found.begin(), found.end()};
}

std::optional<std::string> File::pageDigest(int index) const {
    if (index < 0 || index >= pageCount()) return std::nullopt;
    try {
        QPDFPageObjectHelper& page = impl_->pages[static_cast<size_t>(index)];
        // A page may take these four from its ancestors, which digest() does not follow because it
        // skips /Parent, so they are resolved and added here. One set on the page itself is hashed
        // twice, which does not upset equality between equal pages.
        std::string inherited;
        for (const char* key : {"/Resources", "/MediaBox", "/CropBox", "/Rotate"})
            inherited += std::string(key) + "=" + impl_->digest(page.getAttribute(key, false)) + ";";
        return Sha256::hex(impl_->digest(page.getObjectHandle()) + inherited);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<Drawing> File::drawing(int index, const Budget& budget) const {
    if (index < 0 || index >= pageCount()) return std::nullopt;
    try {
        QPDFPageObjectHelper& page = impl_->pages[static_cast<size_t>(index)];
        // Resources may be inherited from the page tree, hence getAttribute(); contents belong to
        // the page itself.
        return impl_->drawing(page.getObjectHandle().getKey("/Contents"), page.getAttribute("/Resources", false),
                              budget, 0);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace quirewell::PdfStructure
