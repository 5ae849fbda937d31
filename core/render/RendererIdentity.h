#pragma once
// What draws the pages of an export on this computer: the versions of the
// libraries that shape and draw text and pictures, and a digest of the pinned
// font files. Two computers with the same identity draw the same pages byte
// for byte; with different ones the words stay and the look may change.

#include <string>

namespace quirewell::RendererIdentity {

// For example "cairo 1.16.0, pango 1.50.12, harfbuzz 6.0.0, fonts 3f2a9c01d4e5b6a7";
// worked out once per process.
const std::string& current();

}  // namespace quirewell::RendererIdentity
