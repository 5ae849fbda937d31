/*
 * Decodes a typed stream, a tagged binary form of Objective-C values, into groups of values and
 * objects owned by an Archive. decode copies the input into the archive's storage, and a Reader
 * walks it once: a group starts with a type string, whose codes say how to read the values that
 * follow. Strings go into one table and objects, classes and C strings into another; later
 * references are indexes into these, so entries must be added in exactly the stream's order. Text,
 * arrays and objects point into the copied bytes or the arena, and a thrown Failure abandons the
 * whole decode.
 */
#include "core/store/TypedStream.h"

#include <algorithm>
#include <cstring>

#include "core/base/Numeric.h"
#include "core/base/Utf8.h"

namespace quirewell {

// ---------------------------------------------------------------------------
// Failures

TypedStream::Failure TypedStream::Failure::badTag(uint8_t tag, int64_t offset) {
    Failure f;
    f.kind = Kind::badTag;
    f.tag = tag;
    f.offset = offset;
    return f;
}

TypedStream::Failure TypedStream::Failure::badReference(int64_t index) {
    Failure f;
    f.kind = Kind::badReference;
    f.index = index;
    return f;
}

TypedStream::Failure TypedStream::Failure::badType(std::string type) {
    Failure f;
    f.kind = Kind::badType;
    f.type = std::move(type);
    return f;
}

TypedStream::Failure TypedStream::Failure::truncated() { return Failure{}; }

TypedStream::Failure TypedStream::Failure::badHeader() {
    Failure f;
    f.kind = Kind::badHeader;
    return f;
}

TypedStream::Failure TypedStream::Failure::tooDeep() {
    Failure f;
    f.kind = Kind::tooDeep;
    return f;
}

std::string TypedStream::Failure::description() const {
    switch (kind) {
    case Kind::badTag: {
        char buffer[64];
        // Tag 0x86 at offset 12 gives "badTag(0x86, 12)"; the longest possible result fits well
        // within the 64 bytes.
        std::snprintf(buffer, sizeof buffer, "badTag(0x%02X, %lld)", tag, static_cast<long long>(offset));
        return buffer;
    }
    case Kind::badReference: return "badReference(" + std::to_string(index) + ")";
    case Kind::badType: return "badType(" + type + ")";
    case Kind::truncated: return "truncated";
    case Kind::badHeader: return "badHeader";
    case Kind::tooDeep: return "tooDeep";
    }
    return "unknown";
}

// ---------------------------------------------------------------------------
// Values and objects

std::string_view TypedStream::Value::text() const {
    switch (kind) {
    case Kind::bytes:
    case Kind::cString:
    case Kind::className:
    case Kind::selector: return {payload_.data, size_};
    default: return {};
    }
}

std::span<const TypedStream::Value> TypedStream::Value::array() const {
    if (kind != Kind::array) return {};
    return {payload_.items, size_};
}

// Doubles are rounded here, and kinds other than the two numeric ones give none.
std::optional<int64_t> TypedStream::Value::intValue() const {
    if (kind == Kind::int_) return payload_.integer;
    if (kind == Kind::double_) return Numeric::roundToInt64(payload_.real);
    return std::nullopt;
}

TypedStream::Value TypedStream::Value::makeInt(int64_t v) {
    Value out;
    out.kind = Kind::int_;
    out.payload_.integer = v;
    return out;
}

TypedStream::Value TypedStream::Value::makeDouble(double v) {
    Value out;
    out.kind = Kind::double_;
    out.payload_.real = v;
    return out;
}

// Keeps a view and copies nothing, so the text must lie in the archive's own bytes or its arena.
TypedStream::Value TypedStream::Value::makeText(Kind kind, std::string_view text) {
    Value out;
    out.kind = kind;
    out.payload_.data = text.data();
    out.size_ = static_cast<uint32_t>(text.size());
    return out;
}

TypedStream::Value TypedStream::Value::makeObject(const Object* object) {
    Value out;
    out.kind = Kind::object;
    out.payload_.object = object;
    return out;
}

TypedStream::Value TypedStream::Value::makeArray(std::span<const Value> items) {
    Value out;
    out.kind = Kind::array;
    out.payload_.items = items.data();
    out.size_ = static_cast<uint32_t>(items.size());
    return out;
}

namespace {

using KnownClass = TypedStream::KnownClass;

// The names listed here get one bit each, so that a class can carry the known names of its whole
// chain in one mask.
std::optional<uint32_t> knownClassBit(std::string_view name) {
    // By length first, so that each comparison is of a fixed size.
    switch (name.size()) {
    case 5:
        if (name == "NSURL") return KnownClass::url;
        if (name == "NSSet") return KnownClass::set;
        break;
    case 6:
        if (name == "NSData") return KnownClass::data;
        break;
    case 7:
        if (name == "NSValue") return KnownClass::value;
        if (name == "NSArray") return KnownClass::array;
        break;
    case 8:
        if (name == "NSString") return KnownClass::string;
        if (name == "NSNumber") return KnownClass::number;
        break;
    case 12:
        if (name == "NSDictionary") return KnownClass::dictionary;
        break;
    case 18:
        if (name == "NSAttributedString") return KnownClass::attributedString;
        break;
    }
    return std::nullopt;
}

}  // namespace

bool TypedStream::Object::isKindOf(std::string_view name) const {
    // The mask already covers every superclass. For NSMutableString below NSString, the first has
    // no bit of its own but inherits the one of NSString, so the test succeeds without a walk.
    if (const auto bit = knownClassBit(name)) return classChain && (classChain->knownKinds & *bit) != 0;
    // Names without a bit, such as NSObject, are compared along the chain.
    for (const ClassNode* node = classChain; node; node = node->superclass)
        if (node->name == name) return true;
    return false;
}

// Lists the object's own class first and its furthest ancestor last.
std::vector<std::string> TypedStream::Object::classNames() const {
    std::vector<std::string> out;
    for (const ClassNode* node = classChain; node; node = node->superclass) out.emplace_back(node->name);
    return out;
}

// ---------------------------------------------------------------------------
// Archive

namespace {

// Bump allocation for everything one decode makes, all freed together with the
// archive. The first block lives inside the archive's storage, so that a typical
// body costs no allocation of its own; later blocks grow by half each time.
class Arena {
public:
    Arena(std::byte* initial, size_t size) : cursor_(initial), end_(initial + size), nextBlock_(size + size / 2) {}
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    void* allocate(size_t size, size_t align) {
        // The distance to the next aligned address: for an address ending in 5 and an alignment of
        // 8, (0 - 5) & 7 is 3.
        const size_t padding = (0 - reinterpret_cast<uintptr_t>(cursor_)) & (align - 1);  // align is a power of two
        // Compares against the space left instead of adding to the cursor, so that a huge size
        // cannot wrap around. The padding is tested first, as the subtraction after it would
        // otherwise go below zero.
        if (padding > static_cast<size_t>(end_ - cursor_) || size > static_cast<size_t>(end_ - cursor_) - padding)
            return allocateInNewBlock(size, align);
        std::byte* out = cursor_ + padding;
        cursor_ = out + size;
        return out;
    }

private:
    void* allocateInNewBlock(size_t size, size_t align) {
        // The extra alignment bytes guarantee that the allocate call below fits after padding, so
        // it does not come back here.
        const size_t needed = size + align;
        if (needed < size) throw std::bad_alloc();
        const size_t blockSize = std::max(nextBlock_, needed);
        // Starting from the 8192-byte initial block, ordinary blocks are 12288 and then 18432
        // bytes; an oversized request raises the next size too.
        nextBlock_ = blockSize + blockSize / 2;
        blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(blockSize));
        // What was left of the previous block is given up, but the block stays in blocks_, as
        // earlier results point into it.
        cursor_ = blocks_.back().get();
        end_ = cursor_ + blockSize;
        return allocate(size, align);
    }

    std::byte* cursor_;
    std::byte* end_;
    size_t nextBlock_;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
};

}  // namespace

// Everything a decoded archive points to: the copied input, the first arena block and, through the
// arena, the later ones. It must not move once decoding has begun, because the arena and the
// results hold addresses inside it.
struct TypedStream::Archive::Storage {
    Storage() {}  // leaves the initial block uninitialised, as it is only ever written before being read
    alignas(std::max_align_t) std::byte initial[8192];
    Arena arena{initial, sizeof initial};
    std::string bytes;  // the decode's own copy of the archive
};

// Storage sits behind a pointer, so moving an Archive leaves every address in it valid. These
// members are defined here because destroying the unique_ptr needs the complete Storage type.
TypedStream::Archive::Archive() : storage_(std::make_unique<Storage>()) {}
TypedStream::Archive::Archive(Archive&&) noexcept = default;
TypedStream::Archive& TypedStream::Archive::operator=(Archive&&) noexcept = default;
TypedStream::Archive::~Archive() = default;

// Takes the first object found among the groups' direct values, in stream order. Nulls are passed
// over, and objects inside arrays or structures are not searched for.
const TypedStream::Object* TypedStream::Archive::rootObject() const {
    for (const Group& group : groups_)
        for (const Value& value : group.values)
            if (const Object* object = value.object()) return object;
    return nullptr;
}

int64_t TypedStream::workBudget(size_t archiveSize) {
    // Arrays of elements that read no input ("[16777215[16777215v]]") could
    // otherwise describe far more values than memory holds.
    constexpr int64_t floor = 1'000'000;
    constexpr int64_t perByte = 1;
    // Capped before the cast so that the product fits in 64 bits. An archive of 5,000 bytes gets
    // the floor of 1,000,000 units, and one of 3,000,000 bytes gets 3,000,000.
    const int64_t size = static_cast<int64_t>(std::min<size_t>(archiveSize, INT64_MAX / perByte));
    return std::max(floor, size * perByte);
}

// ---------------------------------------------------------------------------
// Reader

class TypedStream::Reader {
public:
    // The table and stack references bind to members of stacks_, which is declared before them and
    // is therefore set first. The storage must already hold the input, as its address and size are
    // taken here.
    Reader(Archive::Storage& storage)
        : data_(reinterpret_cast<const uint8_t*>(storage.bytes.data())),
          size_(static_cast<int64_t>(storage.bytes.size())),
          arena_(storage.arena),
          budget_(workBudget(storage.bytes.size())),
          stacks_(threadStacks()),
          strings_(stacks_.strings),
          shared_(stacks_.shared),
          valueStack_(stacks_.values),
          groupStack_(stacks_.groups),
          chainScratch_(stacks_.chain) {
        // The stacks belong to the thread, so two Readers must not be in use on one thread at
        // once: the second would wipe the first one's tables.
        stacks_.clear();
    }
    // Runs on a thrown Failure as well, which drops whatever a half-read group left on the stacks.
    ~Reader() { stacks_.release(); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Must run before the first group. It expects a version byte of 3 or 4, the length 11, the
    // name "streamtyped" and the system version, which is read only to move past it.
    void header() {
        if (size_ == 0) throw Failure::truncated();
        const uint8_t version = data_[pos_++];
        if (version != 3 && version != 4) throw Failure::badHeader();
        if (readInt() != 11) throw Failure::badHeader();
        // Checked ahead of the comparison, which reads 11 bytes directly.
        if (size_ - pos_ < 11) throw Failure::truncated();
        if (std::memcmp(data_ + pos_, "streamtyped", 11) != 0) throw Failure::badHeader();
        pos_ += 11;
        readInt();  // system version
    }

    bool atEnd() const { return pos_ >= size_; }

    // Reads one type string and then values until its codes are used up. The string "@i" gives two
    // values, an object and an integer.
    Group group(int depth) {
        const int64_t string = sharedString();
        if (string < 0) throw Failure::badType("nil");
        spend(groupCost);
        // A copy of the view, not a reference to the table entry: reading the values may add
        // strings and move the table, while the bytes themselves stay put.
        const std::string_view types = strings_[static_cast<size_t>(string)].raw;
        // Nested reads push above this mark and trim back to their own, so the values from here up
        // are this group's alone and lie side by side.
        const size_t mark = valueStack_.size();
        size_t index = 0;
        while (index < types.size()) {
            Value v = value(types, index, depth);
            valueStack_.push_back(v);
        }
        Group out{textOf(string), persist(valueStack_, mark)};
        return out;
    }

private:
    // The raw bytes serve as type codes; the decoded text is for names and other text handed out.
    struct SharedString {
        std::string_view raw;
        std::string_view text;  // decoded on first use
        bool decoded = false;
    };
    // One numbering covers objects, classes and C strings, so the kind is kept to check that a
    // reference names what its place in the stream expects.
    struct SharedEntry {
        enum class Kind : uint8_t { object, cls, cString };
        Kind kind;
        uint32_t size = 0;
        const void* pointer = nullptr;  // Object, ClassNode (null while reserved) or text bytes
    };

    // The working stacks live on between the decodes of a thread, so that a
    // typical decode allocates none; stacks a large archive grew are let go after it.
    struct Stacks {
        std::vector<SharedString> strings;
        std::vector<SharedEntry> shared;
        std::vector<Value> values;
        std::vector<Group> groups;
        std::vector<std::pair<size_t, ClassNode*>> chain;

        void clear() {
            strings.clear();
            shared.clear();
            values.clear();
            groups.clear();
            chain.clear();
        }
        void release() {
            clear();
            releaseIfLarge(strings);
            releaseIfLarge(shared);
            releaseIfLarge(values);
            releaseIfLarge(groups);
            releaseIfLarge(chain);
        }
        template <typename T>
        static void releaseIfLarge(std::vector<T>& stack) {
            // clear keeps a vector's capacity, so a swap with an empty one is what frees the
            // memory. The limit of 64 KiB applies to each stack by itself.
            if (stack.capacity() * sizeof(T) > 64 * 1024) std::vector<T>().swap(stack);
        }
    };
    static Stacks& threadStacks() {
        thread_local Stacks stacks;
        return stacks;
    }

    // These head bytes are markers, not numbers: a raw real follows, a new item follows, nil, and
    // the end of an object.
    static constexpr uint8_t tagReal = 0x83, tagNew = 0x84, tagNil = 0x85, tagEnd = 0x86;
    // Work units, roughly in 16-byte units of memory kept: a value costs 1.
    static constexpr int64_t groupCost = 2, objectCost = 2, stringCost = 2;

    // Called before the matching memory is kept, so that a small input cannot make the decode grow
    // without limit. A spent budget is reported as truncation.
    void spend(int64_t cost) {
        budget_ -= cost;
        if (budget_ < 0) throw Failure::truncated();
    }

    uint8_t nextByte() {
        if (pos_ >= size_) throw Failure::truncated();
        return data_[pos_++];
    }

    std::string_view take(int64_t count) {
        // Lengths come from the stream and may be near the 64-bit limit, so the count is compared
        // with what remains and never added to pos_.
        if (count < 0 || count > size_ - pos_) throw Failure::truncated();
        const std::string_view out(reinterpret_cast<const char*>(data_ + pos_), static_cast<size_t>(count));
        pos_ += count;
        return out;
    }

    uint64_t little(int count) {
        const std::string_view bytes = take(count);
        uint64_t out = 0;
        // Goes from the last byte to the first, as the lowest byte is stored first: 0x34 0x12
        // gives 0x1234.
        for (int i = count - 1; i >= 0; --i) out = (out << 8) | static_cast<uint8_t>(bytes[static_cast<size_t>(i)]);
        return out;
    }

    int64_t readInt() {
        const int64_t offset = pos_;
        return intWithHead(nextByte(), offset);
    }

    // Small numbers are their own head byte, and 0x81, 0x82 and 0x87 announce 2, 4 and 8 bytes.
    // The bytes 0x81 0xE8 0x03 give 1000. The narrow casts extend the sign, so 0x81 0xFF 0xFF is
    // -1.
    int64_t intWithHead(uint8_t head, int64_t offset) {
        switch (head) {
        case 0x81: return static_cast<int16_t>(little(2));
        case 0x82: return static_cast<int32_t>(little(4));
        case 0x87: return static_cast<int64_t>(little(8));
        case 0x83:
        case 0x84:
        case 0x85:
        // The offset is that of the head byte, which has already been consumed.
        case 0x86: throw Failure::badTag(head, offset);
        default: return static_cast<int8_t>(head);
        }
    }

    // The table index named by a reference whose head byte was just read.
    int64_t reference(uint8_t head, int64_t offset) {
        const int64_t raw = intWithHead(head, offset);
        // References are stored 110 lower than the index. Head 0x92 is -110 as a signed byte and
        // so names entry 0, and 0x93 names entry 1.
        const auto index = Numeric::add<int64_t>(raw, 110);
        if (!index) throw Failure::badReference(raw);
        // Only the general range is checked here; the callers compare the index with the size of
        // their own table.
        if (*index < 0 || *index > 2147483646) throw Failure::badReference(*index);
        return *index;
    }

    // Index into strings_, or -1 for nil.
    int64_t sharedString() {
        const int64_t offset = pos_;
        const uint8_t head = nextByte();
        if (head == tagNew) {
            const int64_t length = readInt();
            if (length < 0 || length > maxStringLength) throw Failure::truncated();
            spend(stringCost);
            // Each new string takes the next index, even when the same text is already in the
            // table.
            strings_.push_back({take(length)});
            return static_cast<int64_t>(strings_.size()) - 1;
        }
        if (head == tagNil) return -1;
        const int64_t index = reference(head, offset);
        if (index >= static_cast<int64_t>(strings_.size())) throw Failure::badReference(index);
        return index;
    }

    // Valid text is handed out as a view of the archive's bytes. Invalid text is repaired and
    // copied into the arena, once per string, because the repaired string is temporary.
    std::string_view textOf(int64_t stringIndex) {
        SharedString& s = strings_[static_cast<size_t>(stringIndex)];
        if (!s.decoded) {
            s.text = Utf8::isValid(s.raw) ? s.raw : copy(Utf8::makeValid(s.raw));
            s.decoded = true;
        }
        return s.text;
    }

    std::string_view copy(std::string_view text) {
        if (text.empty()) return {};
        char* out = static_cast<char*>(arena_.allocate(text.size(), 1));
        std::memcpy(out, text.data(), text.size());
        return {out, text.size()};
    }

    template <typename T>
    std::span<const T> persist(std::vector<T>& stack, size_t mark) {
        const size_t count = stack.size() - mark;
        if (count == 0) return {};
        // Moves the items above the mark into memory that lasts as long as the archive and cuts
        // the stack back. The arena runs no destructors, so T must not need one.
        T* out = static_cast<T*>(arena_.allocate(count * sizeof(T), alignof(T)));
        std::uninitialized_copy(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end(), out);
        stack.resize(mark);
        return {out, count};
    }

    const SharedEntry& sharedEntry(int64_t index, SharedEntry::Kind kind) {
        if (index >= static_cast<int64_t>(shared_.size())) throw Failure::badReference(index);
        const SharedEntry& entry = shared_[static_cast<size_t>(index)];
        // A reference to an entry of another kind is refused, as the callers cast the untyped
        // pointer according to the kind.
        if (entry.kind != kind) throw Failure::badReference(index);
        return entry;
    }

    // Reads the new classes of a chain in order, reserving each one's table
    // entry before its superclass is read, then links them once the end of the
    // chain is known: no recursion, whatever the chain's length.
    const ClassNode* classChain() {
        chainScratch_.clear();
        const ClassNode* tail = nullptr;
        for (;;) {
            const int64_t offset = pos_;
            const uint8_t head = nextByte();
            if (head == tagNew) {
                const int64_t name = sharedString();
                if (name < 0) throw Failure::badType("class");
                readInt();  // class version
                // The name is stored now, but superclass and knownKinds wait for the loop below,
                // since the superclass comes later in the stream.
                auto* node = new (arena_.allocate(sizeof(ClassNode), alignof(ClassNode))) ClassNode{textOf(name)};
                // For a new object of a string class below NSString and NSObject, the object takes
                // one entry and the three classes the next three, in that order.
                shared_.push_back({SharedEntry::Kind::cls});
                chainScratch_.push_back({shared_.size() - 1, node});
                continue;
            }
            // A reference ends the chain by joining a class read earlier. A reference to a class
            // of this same unfinished chain finds a null pointer and ends it there, so no chain
            // loops back on itself.
            if (head != tagNil)
                tail = static_cast<const ClassNode*>(sharedEntry(reference(head, offset), SharedEntry::Kind::cls).pointer);
            break;
        }
        // Works from the last class back to the first, so that each superclass is complete, with
        // its mask, before the class below it copies that mask.
        for (auto it = chainScratch_.rbegin(); it != chainScratch_.rend(); ++it) {
            ClassNode* node = it->second;
            node->superclass = tail;
            node->knownKinds = knownClassBit(node->name).value_or(0) | (tail ? tail->knownKinds : 0);
            shared_[it->first].pointer = node;
            tail = node;
        }
        return tail;
    }

    Value object(int depth) {
        // Objects hold groups that hold objects, so this limit bounds the recursion.
        if (depth >= 64) throw Failure::tooDeep();
        const int64_t offset = pos_;
        const uint8_t head = nextByte();
        if (head == tagNil) return Value::makeNull();
        if (head != tagNew)
            return Value::makeObject(static_cast<const Object*>(
                sharedEntry(reference(head, offset), SharedEntry::Kind::object).pointer));
        spend(objectCost);
        auto* made = new (arena_.allocate(sizeof(Object), alignof(Object))) Object{};
        // Entered before the class and the contents are read, as the stream numbers the object
        // first. A group inside may thus refer to the object itself, so the finished objects can
        // form cycles.
        shared_.push_back({SharedEntry::Kind::object, 0, made});
        made->classChain = classChain();
        const size_t mark = groupStack_.size();
        for (;;) {
            // The next line looks at a byte without nextByte and its bounds check.
            if (atEnd()) throw Failure::truncated();
            if (data_[pos_] == tagEnd) {
                ++pos_;
                break;
            }
            // The depth is passed on unchanged; it grows where value meets an "@", an array or a
            // structure.
            Group g = group(depth);
            groupStack_.push_back(g);
        }
        made->groups = persist(groupStack_, mark);
        return Value::makeObject(made);
    }

    Value cString() {
        const int64_t offset = pos_;
        const uint8_t head = nextByte();
        if (head == tagNil) return Value::makeNull();
        if (head == tagNew) {
            // A new C string names its characters through the string table and then takes an entry
            // in the shared table as well. A nil string takes no shared entry.
            const int64_t string = sharedString();
            if (string < 0) return Value::makeNull();
            const std::string_view text = textOf(string);
            shared_.push_back({SharedEntry::Kind::cString, static_cast<uint32_t>(text.size()), text.data()});
            return Value::makeText(Value::Kind::cString, text);
        }
        const SharedEntry& entry = sharedEntry(reference(head, offset), SharedEntry::Kind::cString);
        return Value::makeText(Value::Kind::cString, {static_cast<const char*>(entry.pointer), entry.size});
    }

    // Without the 0x83 marker the number was stored as an integer, so a head byte of 0x05 gives
    // 5.0. With it, 8 or 4 raw bytes follow, depending on the type code.
    Value real(bool isDouble) {
        const int64_t offset = pos_;
        const uint8_t head = nextByte();
        if (head != tagReal) return Value::makeDouble(static_cast<double>(intWithHead(head, offset)));
        if (isDouble) {
            const uint64_t bits = little(8);
            double out;
            // Copying the bits is the defined way to view an integer as a floating-point number.
            std::memcpy(&out, &bits, sizeof out);
            return Value::makeDouble(out);
        }
        const auto bits = static_cast<uint32_t>(little(4));
        float out;
        std::memcpy(&out, &bits, sizeof out);
        return Value::makeDouble(out);
    }

    // Qualifiers may stand before a type code and do not change how its value is read.
    static bool isQualifier(char c) {
        switch (c) {
        case 'N': case 'O': case 'R': case 'V': case 'n': case 'o': case 'r': return true;
        default: return false;
        }
    }

    static std::string typeText(std::string_view types) { return Utf8::makeValid(types); }

    // Index just past the one type that starts at `start`.
    size_t typeEnd(std::string_view types, size_t start) {
        size_t i = start;
        while (i < types.size() && isQualifier(types[i])) ++i;
        if (i >= types.size()) throw Failure::badType(typeText(types));
        const char opener = types[i];
        // Only brackets of the opener's own kind are counted; other kinds inside are passed over
        // as plain characters.
        const char closer = opener == '(' ? ')' : opener == '[' ? ']' : opener == '{' ? '}' : 0;
        if (!closer) return i + 1;
        int64_t open = 0;
        for (size_t j = i; j < types.size(); ++j) {
            if (types[j] == opener) {
                ++open;
            } else if (types[j] == closer && --open == 0) {
                // Nested types are scanned again at each level, so the length scanned is charged
                // to the budget.
                spend(static_cast<int64_t>(j - start + 1));
                return j + 1;
            }
        }
        throw Failure::badType(typeText(types));
    }

    // Reads the value of one type and leaves index just past that type, so that the callers can
    // loop until the type string ends.
    Value value(std::string_view types, size_t& index, int depth) {
        if (depth > 63) throw Failure::tooDeep();
        if (index >= types.size()) throw Failure::badType(typeText(types));
        const size_t start = index;
        while (index < types.size() && isQualifier(types[index])) ++index;
        if (index >= types.size()) throw Failure::badType(typeText(types));
        // Even a value that reads no input, such as "v", costs one unit, and each skipped
        // qualifier costs one more.
        spend(static_cast<int64_t>(1 + index - start));
        const char code = types[index++];
        switch (code) {
        case 'c': case 'C': case 's': case 'S': case 'i': case 'I':
        case 'l': case 'L': case 'q': case 'Q': case 'B':
            return Value::makeInt(readInt());
        case 'f': return real(false);
        case 'd': return real(true);
        case '*': return cString();
        case '@': return object(depth + 1);
        case '#': {
            const ClassNode* chain = classChain();
            // Only the class's own name is kept in the value, not its superclasses.
            return chain ? Value::makeText(Value::Kind::className, chain->name) : Value::makeNull();
        }
        case ':': {
            const int64_t string = sharedString();
            return string < 0 ? Value::makeNull() : Value::makeText(Value::Kind::selector, textOf(string));
        }
        case '+': {
            const int64_t length = readInt();
            if (length < 0) throw Failure::truncated();
            // The bytes stay where they are in the archive's copy; the value is a view of them.
            return Value::makeText(Value::Kind::bytes, take(length));
        }
        case 'v': return Value::makeNull();
        case '[': return array(types, index, depth);
        case '{':
        case '(': return structure(types, index, depth);
        default: {
            std::string text;
            Utf8::append(text, static_cast<uint8_t>(code));
            throw Failure::badType(text);
        }
        }
    }

    // `index` is just past the "[".
    Value array(std::string_view types, size_t& index, int depth) {
        // The index is one past the bracket, and typeEnd needs to start on the bracket itself.
        const size_t end = typeEnd(types, index - 1);
        int64_t count = 0;
        bool tooMany = false;
        size_t i = index;
        for (; i < end - 1 && types[i] >= '0' && types[i] <= '9'; ++i) {
            // In "[12i]" the count goes 1, 12 and the element type is "i". Without digits the
            // count stays 0 and the array is empty.
            count = count * 10 + (types[i] - '0');
            if (count > maxArrayCount) {
                tooMany = true;
                count = maxArrayCount + 1;  // keeps later digits from overflowing
            }
        }
        const std::string_view element = types.substr(i, end - 1 - i);
        index = end;
        if (tooMany) throw Failure::truncated();
        // Arrays of characters become one run of bytes: "[12c]" takes 12 bytes and gives a single
        // value, not 12 integers.
        if (element == "c" || element == "C") return Value::makeText(Value::Kind::bytes, take(count));
        const size_t mark = valueStack_.size();
        for (int64_t k = 0; k < count; ++k) {
            // The same element type is read from its start for each element.
            size_t elementIndex = 0;
            Value v = value(element, elementIndex, depth + 1);
            valueStack_.push_back(v);
        }
        return Value::makeArray(persist(valueStack_, mark));
    }

    // `index` is just past the "{" or "(".
    Value structure(std::string_view types, size_t& index, int depth) {
        const size_t start = index - 1;
        const size_t end = typeEnd(types, start);
        const size_t closer = end - 1;
        std::string_view fields;
        const size_t equals = types.find('=', start + 1);
        // The name before "=" is skipped, so "{_NSRange=QQ}" has the fields "QQ" and gives two
        // integers. The closer check keeps "{a}{b=i}" from using the second structure's "=" for
        // the first, which has no fields and gives an empty array.
        if (equals != std::string_view::npos && equals < closer) fields = types.substr(equals + 1, closer - equals - 1);
        index = end;
        const size_t mark = valueStack_.size();
        size_t fieldIndex = 0;
        while (fieldIndex < fields.size()) {
            Value v = value(fields, fieldIndex, depth + 1);
            valueStack_.push_back(v);
        }
        return Value::makeArray(persist(valueStack_, mark));
    }

    const uint8_t* data_;
    int64_t size_;
    int64_t pos_ = 0;
    Arena& arena_;
    int64_t budget_;
    Stacks& stacks_;
    std::vector<SharedString>& strings_;
    std::vector<SharedEntry>& shared_;
    std::vector<Value>& valueStack_;
    std::vector<Group>& groupStack_;
    std::vector<std::pair<size_t, ClassNode*>>& chainScratch_;
};

TypedStream::Archive TypedStream::decode(std::string_view bytes) {
    Archive archive;
    // Copied before the Reader is made, as the Reader and the results keep addresses in this copy.
    // The caller's bytes are not needed after the return.
    archive.storage_->bytes.assign(bytes.data(), bytes.size());
    Reader reader(*archive.storage_);
    // An input that ends right after the header gives an archive without groups.
    reader.header();
    while (!reader.atEnd()) archive.groups_.push_back(reader.group(0));
    return archive;
}

}  // namespace quirewell
