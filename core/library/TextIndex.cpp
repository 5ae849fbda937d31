#include "core/library/TextIndex.h"

#include <algorithm>

#include "core/library/ByteSearch.h"

namespace quirewell {
namespace {

// The last position at or after `from` whose start is at or before `offset`.
// Hits tend to lie a few texts apart, so the next few starts are read in turn
// before galloping ahead; either way the search never walks back.
size_t textHolding(const std::vector<size_t>& starts, size_t from, size_t offset) {
    constexpr size_t nearby = 8;
    size_t low = from;
    for (size_t k = 0; k < nearby; ++k, ++low)
        if (low + 1 >= starts.size() || starts[low + 1] > offset) return low;
    size_t step = 1;
    while (low + step < starts.size() && starts[low + step] <= offset) {
        low += step;
        step *= 2;
    }
    const size_t high = std::min(starts.size(), low + step);
    const auto first = starts.begin() + static_cast<std::ptrdiff_t>(low) + 1;
    const auto last = starts.begin() + static_cast<std::ptrdiff_t>(high);
    return static_cast<size_t>(std::upper_bound(first, last, offset) - starts.begin()) - 1;
}

}  // namespace

void TextIndex::append(std::string_view text) {
    starts_.push_back(bytes_.size());
    SearchQuery::appendFolded(text, bytes_);
    bytes_.push_back('\0');
}

void TextIndex::appendFolded(std::string_view folded) {
    starts_.push_back(bytes_.size());
    bytes_.append(folded);
    bytes_.push_back('\0');
}

void TextIndex::reserve(size_t texts, size_t bytes) {
    starts_.reserve(texts);
    bytes_.reserve(bytes);
}

void TextIndex::shrinkToFit() {
    starts_.shrink_to_fit();
    bytes_.shrink_to_fit();
}

size_t TextIndex::textEnd(size_t position) const {
    const size_t next = position + 1 < starts_.size() ? starts_[position + 1] : bytes_.size();
    return next - 1;  // the 0x00 byte
}

std::vector<size_t> TextIndex::matches(const SearchQuery& query) const {
    std::vector<size_t> found;
    const std::vector<std::string>& terms = query.folded();
    if (terms.empty() || starts_.empty() || bytes_.empty()) return found;
    // The longest term scans the buffer; the others are looked for only in the
    // texts it lands in.
    const std::string_view scanning = terms.front();
    const std::vector<std::string_view> confirming(terms.begin() + 1, terms.end());
    size_t offset = 0;
    size_t position = 0;
    while (offset < bytes_.size()) {
        const size_t at = ByteSearch::find(bytes_, scanning, offset);
        if (at == std::string::npos) break;
        position = textHolding(starts_, position, at);
        const size_t end = textEnd(position);
        offset = end + 1;
        const std::string_view text = std::string_view(bytes_).substr(starts_[position], end - starts_[position]);
        if (std::all_of(confirming.begin(), confirming.end(), [&](std::string_view term) { return ByteSearch::contains(text, term); }))
            found.push_back(position);
    }
    return found;
}

}  // namespace quirewell
