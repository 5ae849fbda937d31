#pragma once
// The pill of reaction emoji over a bubble's or picture's top corner, the
// one that faces the middle of the page.

#include <string>
#include <vector>

#include "core/graphics/Geometry.h"

namespace quirewell {

class Canvas;

namespace Badge {

// At most this many reactions are shown; the rest are left out.
inline constexpr size_t shown = 4;

void draw(Canvas& canvas, const std::vector<std::string>& reactions, const Rect& near, bool fromMe);

}  // namespace Badge
}  // namespace quirewell
