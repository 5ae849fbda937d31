// The binary property list writer ("bplist00"). Our own rather than libplist's:
// its writer merges equal objects depending on where they sit in memory, so
// the same values could give different bytes from one run to the next. This
// one writes every object once, in a fixed depth-first order.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/base/Utf8.h"
#include "core/platform/PropertyList.h"

namespace quirewell::PropertyList {
namespace {

// Writes the highest of the `width` bytes first; 300 with width 2 becomes 01 2C. Bits above the
// width are dropped, so callers choose it with widthFor or use a fixed size that is large enough.
void appendBigEndian(std::string& out, uint64_t value, size_t width) {
    for (size_t i = width; i-- > 0;) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Returns only 1, 2, 4 or 8, since an integer marker stores its width as a power of two.
size_t widthFor(uint64_t largest) {
    if (largest <= 0xFF) return 1;
    if (largest <= 0xFFFF) return 2;
    if (largest <= 0xFFFFFFFFull) return 4;
    return 8;
}

// Objects flattened depth-first: every value and every dictionary key.
struct Flat {
    // Both pointers refer into the caller's value tree, which must stay alive and unchanged until
    // finish() has run.
    const Value* value = nullptr;       // null for a dictionary key
    const std::string* key = nullptr;   // set for a dictionary key
    std::vector<uint64_t> children;     // arrays: items; dictionaries: keys then values
};

class Writer {
public:
    // Gives the value the next index before its children, so the outermost value is object 0. For
    // {a: 1, b: [2]} the order is dictionary 0, keys 1 and 2, number 3, array 4 and its item 5,
    // and the dictionary's children are 1, 2, 3, 4. A false result leaves a partial list behind,
    // and the writer must then be dropped.
    bool add(const Value& value, int depth, uint64_t& index) {
        if (depth > maxDepth) return false;
        index = objects_.size();
        objects_.push_back({&value, nullptr, {}});
        if (const auto* array = value.as<Array>()) {
            // Collected locally and stored through the index afterwards, because the recursive
            // calls grow objects_ and may move its elements.
            std::vector<uint64_t> children;
            for (const Value& item : *array) {
                uint64_t child;
                if (!add(item, depth + 1, child)) return false;
                children.push_back(child);
            }
            objects_[index].children = std::move(children);
        } else if (const auto* dictionary = value.as<Dictionary>()) {
            std::vector<uint64_t> keys, values;
            for (const auto& entry : *dictionary) {
                // The keys enter the list before any value, as the values bring whole subtrees
                // with them.
                keys.push_back(objects_.size());
                objects_.push_back({nullptr, &entry.key, {}});
            }
            for (const auto& entry : *dictionary) {
                uint64_t child;
                if (!add(entry.value, depth + 1, child)) return false;
                values.push_back(child);
            }
            keys.insert(keys.end(), values.begin(), values.end());
            objects_[index].children = std::move(keys);
        } else if (value.as<Other>()) {
            return false;
        }
        return true;
    }

    std::optional<std::string> finish() {
        // References run from 0 to the count minus one, so a width that holds the count holds them
        // too; 300 objects need two bytes.
        const size_t refSize = widthFor(objects_.size());
        std::string out = "bplist00";
        std::vector<uint64_t> offsets;
        offsets.reserve(objects_.size());
        for (const Flat& object : objects_) {
            // The offset is noted before the object is written; entry n of the table must point at
            // the marker of object n.
            offsets.push_back(out.size());
            if (!write(out, object, refSize)) return std::nullopt;
        }
        const uint64_t tableOffset = out.size();
        // The table comes after the objects, so its own position is larger than any offset in it
        // and decides the width.
        const size_t offsetSize = widthFor(tableOffset);
        for (uint64_t offset : offsets) appendBigEndian(out, offset, offsetSize);
        // The trailer is exactly 32 bytes: six zeros, two width bytes and three 8-byte numbers.
        // Readers find it by counting back from the end, so nothing may be appended after it.
        out.append(6, '\0');
        out.push_back(static_cast<char>(offsetSize));
        out.push_back(static_cast<char>(refSize));
        appendBigEndian(out, objects_.size(), 8);
        appendBigEndian(out, 0, 8);  // the top object is the first
        appendBigEndian(out, tableOffset, 8);
        return out;
    }

private:
    // `type` has its low four bits clear to take the count. Three ASCII letters give 53, while
    // twenty give 5F 10 14, where 15 announces that the count follows as an integer.
    static void marker(std::string& out, unsigned char type, uint64_t count) {
        if (count < 15) {
            out.push_back(static_cast<char>(type | count));
        } else {
            out.push_back(static_cast<char>(type | 0x0F));
            integer(out, static_cast<int64_t>(count));
        }
    }

    // A negative number takes the full 8 bytes, because the shorter widths are read as unsigned.
    // So 300 becomes 11 01 2C, and -1 becomes 13 followed by eight bytes of FF.
    static void integer(std::string& out, int64_t value) {
        if (value < 0) {
            out.push_back('\x13');
            appendBigEndian(out, static_cast<uint64_t>(value), 8);
            return;
        }
        const size_t width = widthFor(static_cast<uint64_t>(value));
        out.push_back(static_cast<char>(0x10 | (width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3)));
        appendBigEndian(out, static_cast<uint64_t>(value), width);
    }

    // Serves numbers and dates alike, as both are 8-byte doubles that differ only in the marker
    // byte. memcpy takes over the exact bits, so nothing is rounded.
    static void real(std::string& out, unsigned char type, double value) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        out.push_back(static_cast<char>(type));
        appendBigEndian(out, bits, 8);
    }

    static void text(std::string& out, const std::string& value) {
        const bool ascii = std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii) {
            marker(out, 0x50, value.size());
            out += value;
            return;
        }
        const std::u16string units = Utf8::toUtf16(value);
        // The count is in UTF-16 units rather than characters or bytes: é gives 61 00 E9, and a
        // character beyond U+FFFF counts as two.
        marker(out, 0x60, units.size());
        for (char16_t unit : units) appendBigEndian(out, unit, 2);
    }

    bool write(std::string& out, const Flat& object, size_t refSize) const {
        // Keys have to be handled first, since their `value` is null.
        if (object.key) {
            text(out, *object.key);
            return true;
        }
        const Value& value = *object.value;
        if (const auto* s = value.as<std::string>()) {
            text(out, *s);
        } else if (const auto* data = value.as<Data>()) {
            marker(out, 0x40, data->bytes.size());
            out += data->bytes;
        } else if (const auto* i = value.as<int64_t>()) {
            integer(out, *i);
        } else if (const auto* r = value.as<double>()) {
            real(out, 0x23, *r);
        } else if (const auto* b = value.as<bool>()) {
            out.push_back(*b ? '\x09' : '\x08');
        } else if (const auto* date = value.as<Date>()) {
            // An infinite or NaN date makes the whole document fail instead of being written.
            if (!std::isfinite(date->seconds)) return false;
            real(out, 0x33, date->seconds);
        } else if (value.as<Array>()) {
            marker(out, 0xA0, object.children.size());
            for (uint64_t child : object.children) appendBigEndian(out, child, refSize);
        } else if (value.as<Dictionary>()) {
            // The count is of entries, while `children` holds a key and a value reference for
            // each, hence the half.
            marker(out, 0xD0, object.children.size() / 2);
            for (uint64_t child : object.children) appendBigEndian(out, child, refSize);
        } else {
            return false;
        }
        return true;
    }

    std::vector<Flat> objects_;
};

}  // namespace

// Gives nothing when the tree is nested too deeply, holds an Other or holds a date that is not
// finite; no partial bytes are returned.
std::optional<std::string> writeBinary(const Value& value) {
    Writer writer;
    uint64_t top;
    if (!writer.add(value, 0, top)) return std::nullopt;
    return writer.finish();
}

}  // namespace quirewell::PropertyList
