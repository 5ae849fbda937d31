/*
 * Reads a binary property list into a tree of Value objects. parseBinary first has StructureCheck
 * walk the object table in the raw bytes, then lets libplist build its own tree, and finally
 * convert copies that tree recursively into values that no longer depend on libplist or the input.
 * The order matters: libplist must not see bytes the check has refused. Input that fails the size
 * limit, the check or libplist's parser gives no value at all, while a node type without a
 * counterpart here becomes Other inside the result.
 */
#include "core/platform/PropertyList.h"

#include <plist/plist.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>
#include <algorithm>

namespace quirewell::PropertyList {
namespace {

// plist_free releases a node together with everything below it, so only the root of a tree may be
// held by a Node.
struct PlistDeleter {
    void operator()(void* node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, PlistDeleter>;

// The caller must have made sure that `width` bytes are readable at `p`. Widths up to 8 fit the
// result; the bytes 01 2C with width 2 give 300.
uint64_t bigEndian(const unsigned char* p, size_t width) {
    uint64_t out = 0;
    for (size_t i = 0; i < width; ++i) out = (out << 8) | p[i];
    return out;
}

// Checks the object graph of a binary property list before libplist sees it:
// libplist recurses once per nesting level, so deep nesting would overflow the
// stack. Refuses cycles, references outside the object table and nesting
// beyond maxDepth; everything else is left to libplist.
class StructureCheck {
public:
    // Keeps a view and copies nothing, so the bytes must outlive the check.
    explicit StructureCheck(std::string_view bytes)
        : data_(reinterpret_cast<const unsigned char*>(bytes.data())), size_(bytes.size()) {}

    bool acceptable() {
        // An 8-byte header and a 32-byte trailer are the least a list can hold. The size is tested
        // first, so neither memcmp nor the trailer reads below leave the buffer.
        if (size_ < 8 + 32 || std::memcmp(data_, "bplist00", 8) != 0) return false;
        // In the trailer, byte 6 is the width of an offset table entry and byte 7 the width of an
        // object reference. Three 8-byte numbers follow: object count, index of the top object,
        // and position of the offset table.
        const unsigned char* trailer = data_ + size_ - 32;
        offsetWidth_ = trailer[6];
        refWidth_ = trailer[7];
        const uint64_t objects = bigEndian(trailer + 8, 8);
        const uint64_t top = bigEndian(trailer + 16, 8);
        const uint64_t tableOffset = bigEndian(trailer + 24, 8);
        if (offsetWidth_ < 1 || offsetWidth_ > 8 || refWidth_ < 1 || refWidth_ > 8) return false;
        const uint64_t tableLimit = size_ - 32;
        if (objects == 0 || top >= objects || tableOffset < 8 || tableOffset > tableLimit) return false;
        // Dividing the room left avoids the overflow that objects * offsetWidth_ could meet. It
        // also keeps the object count below the file size, which bounds the vectors depthFrom
        // allocates.
        if (objects > (tableLimit - tableOffset) / offsetWidth_) return false;
        table_ = data_ + tableOffset;
        objects_ = objects;
        return depthFrom(top);
    }

private:
    struct Children {
        const unsigned char* refs = nullptr;
        uint64_t count = 0;
    };

    // `object` must be below objects_, or the read would leave the table. An offset is accepted
    // only between the header and the trailer, so at least the marker byte can be read.
    std::optional<uint64_t> offsetOf(uint64_t object) const {
        const uint64_t offset = bigEndian(table_ + object * offsetWidth_, offsetWidth_);
        if (offset < 8 || offset >= size_ - 32) return std::nullopt;
        return offset;
    }

    // The element count in the marker at `offset` (or the integer after it) and where the elements start.
    std::optional<std::pair<uint64_t, uint64_t>> countAndStart(uint64_t offset) const {
        // The low four bits hold counts up to 14, and 15 says that an integer object with the real
        // count follows. The bytes AF 10 14 are an array marker, a one-byte integer marker and 20,
        // so the elements start three bytes after the marker.
        uint64_t count = data_[offset] & 0x0F;
        uint64_t at = offset + 1;
        if (count == 0x0F) {
            if (at >= size_ || (data_[at] >> 4) != 0x1) return std::nullopt;
            // The exponent can be as high as 15, giving a width of 32768, so the width is limited
            // before anything is read with it.
            const size_t width = size_t{1} << (data_[at] & 0x0F);
            if (width > 8 || at + 1 + width > size_) return std::nullopt;
            count = bigEndian(data_ + at + 1, width);
            at += 1 + width;
        }
        return std::pair{count, at};
    }

    // The references an array, set or dictionary holds; none for other objects.
    std::optional<Children> childrenOf(uint64_t object) const {
        const auto offset = offsetOf(object);
        if (!offset) return std::nullopt;
        const unsigned char marker = data_[*offset];
        const unsigned type = marker >> 4;
        // Scalars count as objects without children; whether their own contents are valid is not
        // examined here.
        if (type != 0xA && type != 0xC && type != 0xD) return Children{};
        const auto counted = countAndStart(*offset);
        if (!counted) return std::nullopt;
        auto [count, at] = *counted;
        if (type == 0xD) {
            // A dictionary stores all key references and then as many value references, so two
            // entries mean four references. The test keeps the doubling from wrapping round to a
            // small number that would pass the room check.
            if (count > std::numeric_limits<uint64_t>::max() / 2) return std::nullopt;
            count *= 2;
        }
        if (count > (size_ - at) / refWidth_) return std::nullopt;
        // Only the first half of the references are keys; the values may be of any type.
        if (type == 0xD)
            for (uint64_t k = 0; k < count / 2; ++k)
                if (!isPlainKey(bigEndian(data_ + at + k * refWidth_, refWidth_))) return std::nullopt;
        return Children{data_ + at, count};
    }

    // Object `object` is a string without NUL characters; libplist aborts on keys that hold one.
    bool isPlainKey(uint64_t object) const {
        // Runs before depthFrom has looked at this reference, so the range test offsetOf relies on
        // has to be made here.
        if (object >= objects_) return false;
        const auto offset = offsetOf(object);
        if (!offset) return false;
        const unsigned char marker = data_[*offset];
        const unsigned type = marker >> 4;
        if (type != 0x5 && type != 0x6) return false;
        const auto counted = countAndStart(*offset);
        if (!counted) return false;
        const auto [count, at] = *counted;
        // Type 6 strings are counted in 16-bit units, and only a unit with both bytes zero is a
        // NUL: 00 41 is the letter A and passes.
        const uint64_t unit = type == 0x6 ? 2 : 1;
        if (count > (size_ - at) / unit) return false;
        for (uint64_t i = 0; i < count; ++i)
            if (bigEndian(data_ + at + i * unit, unit) == 0) return false;
        return true;
    }

    // Longest chain of containers below `top`, each object visited once.
    bool depthFrom(uint64_t top) {
        enum State : unsigned char { unseen, open, done };
        std::vector<State> state(objects_, unseen);
        std::vector<uint8_t> height(objects_, 0);
        struct Frame {
            uint64_t object;
            Children children;
            uint64_t next;
        };
        std::vector<Frame> stack;
        const auto enter = [&](uint64_t object) {
            const auto children = childrenOf(object);
            // The stack holds one frame per level, scalars included, so at most maxDepth levels
            // can be open at once.
            if (!children || stack.size() >= static_cast<size_t>(maxDepth)) return false;
            state[object] = open;
            stack.push_back({object, *children, 0});
            return true;
        };
        if (!enter(top)) return false;
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.children.count) {
                const uint64_t finished = frame.object;
                state[finished] = done;
                stack.pop_back();
                if (!stack.empty()) {
                    // The finished child adds one level to its parent; the parent keeps the
                    // largest such value among its children.
                    uint8_t& parent = height[stack.back().object];
                    parent = std::max<uint8_t>(parent, static_cast<uint8_t>(height[finished] + 1));
                }
                continue;
            }
            const uint64_t child = bigEndian(frame.children.refs + frame.next * refWidth_, refWidth_);
            // Advance before enter(), because its push_back may reallocate the stack and leave
            // `frame` dangling.
            ++frame.next;
            if (child >= objects_ || state[child] == open) return false;
            if (state[child] == done) {
                // Going down again would need one frame for the child and height[child] more. With
                // 3 frames open and a height of 2 the chain is 6 levels, so a maxDepth of 5
                // refuses it.
                if (stack.size() + height[child] >= static_cast<size_t>(maxDepth)) return false;
                uint8_t& parent = height[frame.object];
                parent = std::max<uint8_t>(parent, static_cast<uint8_t>(height[child] + 1));
                continue;
            }
            if (!enter(child)) return false;
        }
        return true;
    }

    const unsigned char* data_;
    size_t size_;
    const unsigned char* table_ = nullptr;
    uint64_t objects_ = 0;
    size_t offsetWidth_ = 0;
    size_t refWidth_ = 0;
};

// libplist hands dates out as whole seconds in 32 bits plus microseconds,
// which loses the sign of dates just before the reference instant and wraps
// dates more than 68 years away; serialising the node alone gives its exact
// 64-bit real back.
std::optional<Date> exactDate(plist_t node) {
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    std::optional<Date> out;
    // The header takes 8 bytes, so the only object starts at byte 8. Its marker 0x33 means a date,
    // and the big-endian double fills bytes 9 to 16.
    if (bytes && length >= 8 + 9 && static_cast<unsigned char>(bytes[8]) == 0x33) {
        const uint64_t bits = bigEndian(reinterpret_cast<const unsigned char*>(bytes) + 9, 8);
        double seconds;
        std::memcpy(&seconds, &bits, sizeof seconds);
        out = Date{seconds};
    }
    if (bytes) plist_to_bin_free(bytes);
    return out;
}

Value convert(plist_t node, int depth) {
    if (depth > maxDepth) return {Other{}};
    switch (plist_get_node_type(node)) {
    case PLIST_STRING:
    case PLIST_KEY: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        // Built from pointer and length, so the text is copied out of the node and a NUL inside it
        // does not cut it short.
        return {std::string(text ? text : "", text ? length : 0)};
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* data = plist_get_data_ptr(node, &length);
        return {Data{std::string(data ? data : "", data ? length : 0)}};
    }
    case PLIST_UINT: {
        // Binary lists keep 8-byte integers signed; libplist hands out the same bits unsigned.
        uint64_t raw = 0;
        plist_get_uint_val(node, &raw);
        // Eight bytes of FF arrive as the largest unsigned number and become -1 again.
        return {static_cast<int64_t>(raw)};
    }
    case PLIST_REAL: {
        double real = 0;
        plist_get_real_val(node, &real);
        return {real};
    }
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return {flag != 0};
    }
    case PLIST_DATE: {
        if (auto date = exactDate(node)) return {*date};
        return {Other{}};
    }
    case PLIST_ARRAY: {
        Array array;
        const uint32_t count = plist_array_get_size(node);
        array.reserve(count);
        for (uint32_t i = 0; i < count; ++i) array.push_back(convert(plist_array_get_item(node, i), depth + 1));
        return {std::move(array)};
    }
    case PLIST_DICT: {
        Dictionary dictionary;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            // A null item marks the end. The iterator and the key strings are allocated by
            // libplist for the caller, hence the free() calls on both paths.
            if (!item) {
                free(key);
                break;
            }
            dictionary.push_back({key ? key : "", convert(item, depth + 1)});
            free(key);
        }
        free(it);
        return {std::move(dictionary)};
    }
    default: return {Other{}};
    }
}

}  // namespace

// Searches in stored order, so the first of several equal keys wins. Null means either that the
// value is no dictionary or that the key is absent; a found pointer refers into this value and
// lasts only while the dictionary is unchanged.
const Value* Value::find(std::string_view key) const {
    const auto* dictionary = as<Dictionary>();
    if (!dictionary) return nullptr;
    for (const auto& [k, v] : *dictionary)
        if (k == key) return &v;
    return nullptr;
}

std::optional<Value> parseBinary(std::string_view bytes) {
    // libplist takes the length as 32 bits; a longer input would be cut silently by the cast
    // below.
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    if (!StructureCheck(bytes).acceptable()) return std::nullopt;
    plist_t root = nullptr;
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root) return std::nullopt;
    // Frees libplist's tree on return, also when convert throws.
    Node owner(root);
    return convert(root, 0);
}

}  // namespace quirewell::PropertyList
