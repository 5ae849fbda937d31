#pragma once
// Small PDFs drawn by the page engine for tests that read PDFs back: pages of
// text, each with an optional grey square, and the Keywords given.

#include <optional>
#include <string>
#include <vector>

#include "core/graphics/Geometry.h"

namespace quirewell::test {

struct SmallPage {
    std::string text;
    std::optional<int> grey;  // a square picture of this grey level
    Size size{300, 400};
};

std::string smallPdf(const std::vector<SmallPage>& pages, const std::string& keywords = "");

}  // namespace quirewell::test
