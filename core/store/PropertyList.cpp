#include "core/store/PropertyList.h"

#include <plist/plist.h>

#include "core/store/BinaryPlistLayout.h"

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

struct PlistDeleter {
    void operator()(void* node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, PlistDeleter>;

uint64_t bigEndian(const unsigned char* p, size_t width) {
    uint64_t out = 0;
    for (size_t i = 0; i < width; ++i) out = (out << 8) | p[i];
    return out;
}

// libplist hands dates out as whole seconds in 32 bits plus microseconds,
// which loses the sign of dates just before the reference instant and wraps
// dates more than 68 years away; serialising the node alone gives its exact
// 64-bit real back.
std::optional<Date> exactDate(plist_t node) {
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    std::optional<Date> out;
    if (bytes && length >= 8 + 9 && static_cast<unsigned char>(bytes[8]) == 0x33) {
        const uint64_t bits = bigEndian(reinterpret_cast<const unsigned char*>(bytes) + 9, 8);
        double seconds;
        std::memcpy(&seconds, &bits, sizeof seconds);
        out = Date{seconds};
    }
    if (bytes) plist_to_bin_free(bytes);
    return out;
}

// libplist's values in step with the layout's objects: strings come from the
// list's own bytes (libplist ends them at a NUL and passes 8-bit bytes through
// unchecked), containers are walked with iterators (fetching by index walks
// the list from its start each time).
class Converter {
public:
    explicit Converter(const BinaryLayout& layout) : layout_(layout) {}

    Value convert(plist_t node, uint64_t object, int depth) const {
        if (depth > maxDepth) return {Other{}};
        switch (plist_get_node_type(node)) {
        case PLIST_STRING:
        case PLIST_KEY: return {layout_.text(object).value_or(std::string())};
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* data = plist_get_data_ptr(node, &length);
            return {Data{std::string(data ? data : "", data ? length : 0)}};
        }
        case PLIST_UINT: {
            // Binary lists keep 8-byte integers signed; libplist hands out the same bits unsigned.
            uint64_t raw = 0;
            plist_get_uint_val(node, &raw);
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
        case PLIST_ARRAY: return {array(node, object, depth)};
        case PLIST_DICT: return {dictionary(node, object, depth)};
        default: return {Other{}};
        }
    }

private:
    Array array(plist_t node, uint64_t object, int depth) const {
        const std::vector<uint64_t> refs = layout_.children(object);
        Array out;
        out.reserve(refs.size());
        plist_array_iter it = nullptr;
        plist_array_new_iter(node, &it);
        for (const uint64_t ref : refs) {
            plist_t item = nullptr;
            plist_array_next_item(node, it, &item);
            if (!item) break;
            out.push_back(convert(item, ref, depth + 1));
        }
        free(it);
        return out;
    }

    Dictionary dictionary(plist_t node, uint64_t object, int depth) const {
        const std::vector<uint64_t> refs = layout_.children(object);
        const size_t count = refs.size() / 2;
        Dictionary out;
        out.reserve(count);
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (size_t k = 0; k < count; ++k) {
            plist_t item = nullptr;
            plist_dict_next_item(node, it, nullptr, &item);
            if (!item) break;
            out.push_back({layout_.text(refs[k]).value_or(std::string()), convert(item, refs[count + k], depth + 1)});
        }
        free(it);
        return out;
    }

    const BinaryLayout& layout_;
};

}  // namespace

const Value* Value::find(std::string_view key) const {
    const auto* dictionary = as<Dictionary>();
    if (!dictionary) return nullptr;
    for (const auto& [k, v] : *dictionary)
        if (k == key) return &v;
    return nullptr;
}

std::optional<Value> parseBinary(std::string_view bytes) {
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    const auto layout = BinaryLayout::read(bytes);
    if (!layout) return std::nullopt;
    plist_t root = nullptr;
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root) return std::nullopt;
    Node owner(root);
    return Converter(*layout).convert(root, layout->top(), 0);
}

}  // namespace quirewell::PropertyList
