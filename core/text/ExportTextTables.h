#pragma once
// The word tables behind ExportText, as lists of (key, text) pairs.

#include <string_view>
#include <vector>

#include "core/text/ExportText.h"

namespace quirewell::ExportTextTables {

struct Entry {
    ExportText::Key key;
    std::string_view text;
};

const std::vector<Entry>& english();
const std::vector<Entry>& spanish();
const std::vector<Entry>& portuguese();

// The texts the revised edition words anew; every other key keeps its first text.
const std::vector<Entry>& revisedEnglish();
const std::vector<Entry>& revisedSpanish();
const std::vector<Entry>& revisedPortuguese();

struct Translation {
    std::string_view english;
    std::string_view spanish;
    std::string_view portuguese;
};

const std::vector<Translation>& effects();
const std::vector<Translation>& appKinds();

}  // namespace quirewell::ExportTextTables
