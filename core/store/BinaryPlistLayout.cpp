/*
 * Checks that a binary property list is well formed and bounded, then answers queries on its
 * object graph. read() takes the table position, the counts and the integer widths from the
 * trailer, then walks the graph from the top object. A lookup goes from object number to table
 * entry to byte offset to marker byte, so the trailer must be accepted before another method runs.
 * The layout points into the caller's bytes, which must outlive it.
 */
#include "core/store/BinaryPlistLayout.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/base/Utf8.h"
#include "core/store/PropertyList.h"

namespace quirewell::PropertyList {
namespace {

// Reads `width` bytes, most significant first: 01 02 gives 258. The caller has to check that the
// bytes exist; beyond a width of 8 the leading ones would be shifted out.
uint64_t bigEndian(const unsigned char* p, size_t width) {
    uint64_t out = 0;
    for (size_t i = 0; i < width; ++i) out = (out << 8) | p[i];
    return out;
}

// Clamps at the maximum, since a sum that wrapped round to a small number would pass the budget
// check.
uint64_t saturatingAdd(uint64_t a, uint64_t b) {
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

// The high four bits of an object's first byte; the low four bits hold its count.
enum Marker : unsigned { data = 0x4, asciiText = 0x5, utf16Text = 0x6, array = 0xA, set = 0xC, dictionary = 0xD };

}  // namespace

// The floor lets a small list share objects freely: 200 bytes may expand to 1,000,000, while
// 5,000,000 bytes may expand to 5,000,000.
uint64_t expandedBudget(size_t listBytes) { return std::max<uint64_t>(1'000'000, listBytes); }

BinaryLayout::BinaryLayout(std::string_view bytes)
    : data_(reinterpret_cast<const unsigned char*>(bytes.data())), size_(bytes.size()) {}

std::optional<BinaryLayout> BinaryLayout::read(std::string_view bytes) {
    BinaryLayout layout(bytes);
    // The order matters: the walk uses the table and the widths that the trailer sets.
    if (!layout.readTrailer() || !layout.withinBounds()) return std::nullopt;
    return layout;
}

bool BinaryLayout::readTrailer() {
    // Eight header bytes plus the 32-byte trailer. Testing the size first keeps the comparison and
    // the subtraction below within the data.
    if (size_ < 8 + 32 || std::memcmp(data_, "bplist00", 8) != 0) return false;
    const unsigned char* trailer = data_ + size_ - 32;
    offsetWidth_ = trailer[6];
    refWidth_ = trailer[7];
    const uint64_t objects = bigEndian(trailer + 8, 8);
    const uint64_t top = bigEndian(trailer + 16, 8);
    const uint64_t tableOffset = bigEndian(trailer + 24, 8);
    if (offsetWidth_ < 1 || offsetWidth_ > 8 || refWidth_ < 1 || refWidth_ > 8) return false;
    const uint64_t tableLimit = size_ - 32;
    if (objects == 0 || top >= objects || tableOffset < 8 || tableOffset > tableLimit) return false;
    // Dividing avoids the overflow that multiplying a huge count could cause: 100 bytes of 2-byte
    // entries hold at most 50 objects. It also ties the vectors in withinBounds() to the size of
    // the input.
    if (objects > (tableLimit - tableOffset) / offsetWidth_) return false;
    table_ = data_ + tableOffset;
    objects_ = objects;
    top_ = top;
    return true;
}

std::optional<uint64_t> BinaryLayout::offsetOf(uint64_t object) const {
    if (object >= objects_) return std::nullopt;
    const uint64_t offset = bigEndian(table_ + object * offsetWidth_, offsetWidth_);
    // An object must start after the header and before the trailer, so its marker byte can be read
    // without another check.
    if (offset < 8 || offset >= size_ - 32) return std::nullopt;
    return offset;
}

// The element count in the marker at `offset` (or the integer after it) and where the elements start.
std::optional<BinaryLayout::Counted> BinaryLayout::countAndStart(uint64_t offset) const {
    uint64_t count = data_[offset] & 0x0F;
    uint64_t at = offset + 1;
    // A low nibble of 15 says that the count is in an integer object that follows. Bytes 5F 10 14
    // describe an ASCII string of 20 characters that starts 3 bytes after the marker.
    if (count == 0x0F) {
        if (at >= size_ || (data_[at] >> 4) != 0x1) return std::nullopt;
        // The low nibble is a power of two, so 0 to 3 give 1, 2, 4 or 8 bytes; wider integers are
        // refused.
        const size_t width = size_t{1} << (data_[at] & 0x0F);
        if (width > 8 || at + 1 + width > size_) return std::nullopt;
        count = bigEndian(data_ + at + 1, width);
        at += 1 + width;
    }
    // The start is at most size_, so callers can subtract it from size_. The count is still
    // unchecked, and they must compare it with the bytes that remain.
    return Counted{count, at};
}

uint64_t BinaryLayout::reference(const Span& span, uint64_t index) const {
    return bigEndian(span.refs + index * refWidth_, refWidth_);
}

// The references an array, set or dictionary holds; an empty span for other objects.
std::optional<BinaryLayout::Span> BinaryLayout::childrenOf(uint64_t object) const {
    const auto offset = offsetOf(object);
    if (!offset) return std::nullopt;
    const unsigned type = data_[*offset] >> 4;
    // An empty span marks a valid leaf, whereas nullopt marks damage and makes withinBounds()
    // refuse the list.
    if (type != array && type != set && type != dictionary) return Span{};
    const auto counted = countAndStart(*offset);
    if (!counted) return std::nullopt;
    auto [count, at] = *counted;
    if (type == dictionary) {
        if (count > std::numeric_limits<uint64_t>::max() / 2) return std::nullopt;
        // A dictionary of 3 entries holds 6 references, the 3 keys first. The check above keeps
        // the doubling from wrapping.
        count *= 2;
    }
    if (count > (size_ - at) / refWidth_) return std::nullopt;
    const Span span{data_ + at, count};
    if (type == dictionary)
        for (uint64_t k = 0; k < count / 2; ++k)
            if (!isPlainKey(reference(span, k))) return std::nullopt;
    return span;
}

// The bytes a string or data object holds; 0 for other objects, none when they run past the end.
std::optional<uint64_t> BinaryLayout::payloadBytes(uint64_t object) const {
    const auto offset = offsetOf(object);
    if (!offset) return std::nullopt;
    const unsigned type = data_[*offset] >> 4;
    if (type != data && type != asciiText && type != utf16Text) return 0;
    const auto counted = countAndStart(*offset);
    if (!counted) return std::nullopt;
    // UTF-16 strings count code units, so 5 units take 10 bytes. The division below also proves
    // that the final product cannot overflow.
    const uint64_t unit = type == utf16Text ? 2 : 1;
    if (counted->count > (size_ - counted->start) / unit) return std::nullopt;
    return counted->count * unit;
}

// Object `object` is a string without NUL characters; libplist aborts on keys that hold one.
bool BinaryLayout::isPlainKey(uint64_t object) const {
    const auto offset = offsetOf(object);
    if (!offset) return false;
    const unsigned type = data_[*offset] >> 4;
    if (type != asciiText && type != utf16Text) return false;
    const auto bytes = payloadBytes(object);
    if (!bytes) return false;
    const uint64_t unit = type == utf16Text ? 2 : 1;
    // Dereferenced without a test because payloadBytes() has just succeeded on the same count.
    const uint64_t start = countAndStart(*offset)->start;
    // Compares whole units, so the zero high byte of a UTF-16 letter such as 0x0041 does not pass
    // for a NUL.
    for (uint64_t i = 0; i < *bytes; i += unit)
        if (bigEndian(data_ + start + i, unit) == 0) return false;
    return true;
}

std::vector<uint64_t> BinaryLayout::children(uint64_t object) const {
    std::vector<uint64_t> out;
    const auto span = childrenOf(object);
    if (!span) return out;
    out.reserve(span->count);
    // Repeated references are kept, so the positions of keys and values still line up.
    for (uint64_t i = 0; i < span->count; ++i) out.push_back(reference(*span, i));
    return out;
}

std::optional<std::string> BinaryLayout::text(uint64_t object) const {
    const auto offset = offsetOf(object);
    if (!offset) return std::nullopt;
    const unsigned type = data_[*offset] >> 4;
    const auto bytes = payloadBytes(object);
    if ((type != asciiText && type != utf16Text) || !bytes) return std::nullopt;
    const unsigned char* start = data_ + countAndStart(*offset)->start;
    if (type == asciiText) return Utf8::makeValid(std::string_view(reinterpret_cast<const char*>(start), *bytes));
    std::u16string units(*bytes / 2, u'\0');
    // Units are assembled from bytes because they are stored big-endian and may start at an odd
    // address.
    for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(bigEndian(start + 2 * i, 2));
    return Utf8::fromUtf16(units);
}

// Walks the graph from the top once per object: refuses cycles, references
// outside the object table, nesting beyond maxDepth, and a graph whose
// expansion (every object counted at each reference) is past the budget.
bool BinaryLayout::withinBounds() {
    // An open object is still on the stack, so meeting it again as a child means a cycle.
    enum State : unsigned char { unseen, open, done };
    std::vector<State> state(objects_, unseen);
    // The longest chain below a finished object, 0 for a leaf. Eight bits suffice only while
    // maxDepth is at most 256.
    std::vector<uint8_t> height(objects_, 0);
    std::vector<uint64_t> expanded(objects_, 0);
    const uint64_t budget = expandedBudget(size_);
    struct Frame {
        uint64_t object;
        Span children;
        uint64_t next;
    };
    std::vector<Frame> stack;
    const auto enter = [&](uint64_t object) {
        const auto children = childrenOf(object);
        const auto payload = payloadBytes(object);
        if (!children || !payload || stack.size() >= static_cast<size_t>(maxDepth)) return false;
        state[object] = open;
        expanded[object] = saturatingAdd(1, *payload);
        stack.push_back({object, *children, 0});
        return true;
    };
    // A finished child adds its height and its expanded size to the frame on top.
    const auto account = [&](uint64_t child) {
        const uint64_t parent = stack.back().object;
        height[parent] = std::max<uint8_t>(height[parent], static_cast<uint8_t>(height[child] + 1));
        expanded[parent] = saturatingAdd(expanded[parent], expanded[child]);
        return expanded[parent] <= budget;
    };
    if (!enter(top_)) return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.children.count) {
            const uint64_t finished = frame.object;
            state[finished] = done;
            stack.pop_back();
            if (!stack.empty() && !account(finished)) return false;
            continue;
        }
        const uint64_t child = reference(frame.children, frame.next);
        // Advance before enter(), whose push_back may move the stack and leave `frame` dangling.
        ++frame.next;
        if (child >= objects_ || state[child] == open) return false;
        if (state[child] == done) {
            // A finished object is not walked again, but its height and size count anew for this
            // parent. An array with ten references to one 100-byte string expands to 1 + 10 × 101
            // = 1011.
            if (stack.size() + height[child] >= static_cast<size_t>(maxDepth) || !account(child)) return false;
            continue;
        }
        if (!enter(child)) return false;
    }
    // account() runs only when a child is added, so a top object without children has its size
    // tested here.
    return expanded[top_] <= budget;
}

}  // namespace quirewell::PropertyList
