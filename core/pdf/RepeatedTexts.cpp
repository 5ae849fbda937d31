#include "core/pdf/RepeatedTexts.h"

#include <functional>
#include <unordered_map>

#include "core/pdf/TextMeasure.h"
#include "core/render/Fonts.h"
#include "core/render/TextLayout.h"

namespace quirewell::RepeatedTexts {
namespace {

// Room for a conversation's senders and services many times over, and for the
// times of the rows around; a layout holds pango's glyphs, so fewer of them.
constexpr size_t heightsKept = 4096;
constexpr size_t layoutsKept = 1024;

struct Key {
    AttributedText text;
    double width = 0;
    friend bool operator==(const Key&, const Key&) = default;
};

struct KeyHash {
    size_t operator()(const Key& key) const {
        const size_t text = std::hash<std::string>{}(key.text.string());
        return text ^ (std::hash<double>{}(key.width) + 0x9e3779b97f4a7c15ULL + (text << 6) + (text >> 2)) ^
               key.text.runs().size();
    }
};

template <typename Value>
using Table = std::unordered_map<Key, Value, KeyHash>;

// The thread's fonts come first, so that they outlive the layouts made with them.
Table<std::shared_ptr<const TextLayout>>& threadLayouts() {
    Fonts::context();
    thread_local Table<std::shared_ptr<const TextLayout>> layouts;
    return layouts;
}

}  // namespace

double height(const AttributedText& text, double width) {
    if (text.empty()) return 0;
    thread_local Table<double> heights;
    Key key{text, width};
    if (const auto found = heights.find(key); found != heights.end()) return found->second;
    const double measured = TextMeasure::height(text, width);
    if (heights.size() >= heightsKept) heights.clear();
    heights.emplace(std::move(key), measured);
    return measured;
}

std::shared_ptr<const TextLayout> layout(const AttributedText& text, double width) {
    auto& layouts = threadLayouts();
    Key key{text, width};
    if (const auto found = layouts.find(key); found != layouts.end()) return found->second;
    auto made = std::make_shared<const TextLayout>(text, width);
    if (layouts.size() >= layoutsKept) layouts.clear();
    layouts.emplace(std::move(key), made);
    return made;
}

}  // namespace quirewell::RepeatedTexts
