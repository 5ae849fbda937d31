#pragma once
// Reader of the classic, non-keyed object archive ("streamtyped") in which the
// messages store keeps formatted bodies and earlier texts of edited messages.
//
// The bytes come from other people's devices, so decoding is bounded on every
// axis: nesting depth, string and array sizes, and a per-decode budget of
// values and type-string work proportional to the archive's size. Everything a
// decode produces lives in one arena owned by the returned Archive; values,
// groups and objects are plain views into it and stay valid as long as the
// Archive does (moving the Archive keeps them valid).

#include <cstdint>
#include <exception>
#include <memory>
#include <memory_resource>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quirewell {

class TypedStream {
public:
    struct Object;

    struct Failure : std::exception {
        enum class Kind { badTag, badReference, badType, truncated, badHeader, tooDeep };
        Kind kind = Kind::truncated;
        uint8_t tag = 0;       // badTag
        int64_t offset = 0;    // badTag: the byte's position in the archive
        int64_t index = 0;     // badReference
        std::string type;      // badType

        static Failure badTag(uint8_t tag, int64_t offset);
        static Failure badReference(int64_t index);
        static Failure badType(std::string type);
        static Failure truncated();
        static Failure badHeader();
        static Failure tooDeep();

        // "badTag(0x86, 12)", "truncated", ...
        std::string description() const;
        const char* what() const noexcept override { return "typedstream failure"; }
        friend bool operator==(const Failure& a, const Failure& b) {
            return a.kind == b.kind && a.tag == b.tag && a.offset == b.offset && a.index == b.index && a.type == b.type;
        }
        friend std::ostream& operator<<(std::ostream& out, const Failure& f) { return out << f.description(); }
    };

    struct Value {
        enum class Kind : uint8_t { int_, double_, bytes, cString, object, className, selector, array, null };

        Kind kind = Kind::null;

        int64_t integer() const { return kind == Kind::int_ ? payload_.integer : 0; }
        double real() const { return kind == Kind::double_ ? payload_.real : 0; }
        // The raw bytes of `bytes`, or the text of `cString`, `className` and `selector`.
        std::string_view text() const;
        // The object of an `object` value; null for every other kind.
        const Object* object() const { return kind == Kind::object ? payload_.object : nullptr; }
        std::span<const Value> array() const;
        // An integer, or a double rounded half away from zero when it fits 64 bits.
        std::optional<int64_t> intValue() const;

        static Value makeInt(int64_t v);
        static Value makeDouble(double v);
        static Value makeText(Kind kind, std::string_view text);  // bytes, cString, className, selector
        static Value makeObject(const Object* object);
        static Value makeArray(std::span<const Value> items);
        static Value makeNull() { return Value{}; }

    private:
        uint32_t size_ = 0;
        union {
            int64_t integer;
            double real;
            const Object* object;
            const char* data;
            const Value* items;
        } payload_{};
    };

    struct Group {
        std::string_view types;  // valid UTF-8
        std::span<const Value> values;
    };

    // The classes that the value rules ask about. Each chain keeps them as bits,
    // so that a hostile, very long chain costs nothing per question.
    struct KnownClass {
        static constexpr uint32_t string = 1u << 0, number = 1u << 1, value = 1u << 2, data = 1u << 3,
                                  url = 1u << 4, dictionary = 1u << 5, array = 1u << 6, set = 1u << 7,
                                  attributedString = 1u << 8;
    };

    // One class of a chain; the chain is the linked list from an object's class
    // through its superclasses.
    struct ClassNode {
        std::string_view name;
        const ClassNode* superclass = nullptr;
        uint32_t knownKinds = 0;  // the KnownClass bits of the classes in the chain
    };

    struct Object {
        const ClassNode* classChain = nullptr;  // null for an object archived without a class
        std::span<const Group> groups;

        std::string_view className() const { return classChain ? classChain->name : std::string_view(); }
        bool isKindOf(std::string_view name) const;
        uint32_t knownKinds() const { return classChain ? classChain->knownKinds : 0; }
        std::vector<std::string> classNames() const;  // the whole chain, own class first
    };

    class Archive {
    public:
        Archive();
        Archive(Archive&&) noexcept;
        Archive& operator=(Archive&&) noexcept;
        ~Archive();

        const std::vector<Group>& groups() const { return groups_; }
        // The first object value among the top-level groups' values, in order.
        const Object* rootObject() const;

    private:
        friend class TypedStream;
        struct Storage;
        std::unique_ptr<Storage> storage_;
        std::vector<Group> groups_;
    };

    // Throws Failure; nothing of a failed decode survives.
    static Archive decode(std::string_view bytes);

    // Shared strings may hold at most this many bytes, arrays this many elements.
    static constexpr int64_t maxStringLength = 0x3FFFFFF;
    static constexpr int64_t maxArrayCount = 0xFFFFFF;
    // Work allowed per decode: values read plus type-string characters scanned.
    static int64_t workBudget(size_t archiveSize);

private:
    class Reader;
};

}  // namespace quirewell
