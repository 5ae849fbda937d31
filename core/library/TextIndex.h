#pragma once
// An in-memory full-text index: the folded bytes of a list of texts in one
// buffer, each followed by a 0x00 byte, and the start of each. Texts are known
// only by their position. A value; build and search it on one thread.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/library/SearchQuery.h"

namespace quirewell {

class TextIndex {
public:
    TextIndex() = default;
    TextIndex(std::initializer_list<std::string_view> texts) {
        for (const std::string_view text : texts) append(text);
    }
    template <typename Texts>
    explicit TextIndex(const Texts& texts) {
        for (const auto& text : texts) append(text);
    }

    // Adds one text, even an empty one, as the next position.
    void append(std::string_view text);
    // The same for a text already folded (SearchQuery::appendFolded).
    void appendFolded(std::string_view folded);
    // Room for this many texts and folded bytes in all; never shrinks.
    void reserve(size_t texts, size_t bytes);
    // Gives back the capacity beyond what the texts use, once building is over.
    void shrinkToFit();

    // The ascending positions of the texts holding every term of the query.
    std::vector<size_t> matches(const SearchQuery& query) const;

    const std::string& bytes() const { return bytes_; }
    const std::vector<size_t>& starts() const { return starts_; }
    size_t size() const { return starts_.size(); }

private:
    size_t textEnd(size_t position) const;

    std::string bytes_;
    std::vector<size_t> starts_;
};

}  // namespace quirewell
