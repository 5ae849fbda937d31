#pragma once
// Private to PropertyList: the object graph of a binary property list, checked
// before libplist sees the bytes. libplist recurses once per nesting level and
// copies a shared object at every reference without checking its allocations,
// so nesting, cycles and the size of the graph once every reference is expanded
// are bounded here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quirewell::PropertyList {

class BinaryLayout {
public:
    // None when the bytes are not a binary list whose graph is within bounds.
    static std::optional<BinaryLayout> read(std::string_view bytes);

    uint64_t top() const { return top_; }
    // The objects an array, set or dictionary refers to, in the file's order
    // (a dictionary's keys first, then its values); none for other objects.
    std::vector<uint64_t> children(uint64_t object) const;
    // The text of a string object, whole and made valid UTF-8; none for other objects.
    std::optional<std::string> text(uint64_t object) const;

private:
    struct Span {
        const unsigned char* refs = nullptr;
        uint64_t count = 0;
    };
    struct Counted {
        uint64_t count;
        uint64_t start;
    };

    explicit BinaryLayout(std::string_view bytes);
    bool readTrailer();
    std::optional<uint64_t> offsetOf(uint64_t object) const;
    std::optional<Counted> countAndStart(uint64_t offset) const;
    std::optional<Span> childrenOf(uint64_t object) const;
    std::optional<uint64_t> payloadBytes(uint64_t object) const;
    bool isPlainKey(uint64_t object) const;
    uint64_t reference(const Span& span, uint64_t index) const;
    bool withinBounds();

    const unsigned char* data_;
    size_t size_;
    const unsigned char* table_ = nullptr;
    uint64_t objects_ = 0;
    uint64_t top_ = 0;
    size_t offsetWidth_ = 0;
    size_t refWidth_ = 0;
};

// Objects counted at every reference, plus the bytes of their strings and data,
// allowed for a list of this many bytes.
uint64_t expandedBudget(size_t listBytes);

}  // namespace quirewell::PropertyList
