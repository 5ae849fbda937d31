#pragma once
// The book layout: a cover, then the messages as speech bubbles in chapters
// by month, with note lines for times, group events, sender names, replies,
// edits and effects, and from edition 3 a colophon. Verification renders
// again and compares page texts, so every text and measure is the format.

#include <optional>
#include <string>
#include <vector>

#include "core/base/Control.h"
#include "core/pdf/Block.h"
#include "core/pdf/LayoutPieces.h"
#include "core/graphics/Font.h"
#include "core/pdf/RenderInput.h"

namespace quirewell {

class ExportText;

namespace BookLayout {

inline const Font body = Font::system(10.5);

// The symbols that begin the description of an image and of a video.
inline constexpr std::string_view imageSymbol = "📷";
inline constexpr std::string_view videoSymbol = "🎬";

// A time note is shown after a pause longer than this.
inline constexpr double pauseSeconds = 3600;

// Photos and the cover print at most this many pixels on their long side.
inline constexpr int pictureMaxPixels = 1400;
inline constexpr double pictureQuality = 0.82;

std::vector<BlockRef> blocks(const RenderInput& input, double contentWidth, double contentHeight);
// The same blocks in pieces: the cover, the messages, the colophon. The input
// must outlive the pieces.
std::unique_ptr<LayoutPieces> pieces(const RenderInput& input, double contentWidth, double contentHeight);

// A photo bubble for a picture that can be printed, else a bubble describing the file.
BlockRef attachment(const Attachment& attachment, bool fromMe, const std::vector<std::string>& reactions,
                    const RenderInput& input, double width);

// The title when the options carry none: the group's name, "Ana & Sam" for
// one participant and a set own name, else the conversation's title.
std::string defaultTitle(const MessageThread& thread, const ExportOptions& options, const ExportText& words);

// The cover photo among candidates (oldest first), picked from the end; a
// stop between the pictures it reads ends it with Stopped.
std::optional<Attachment> coverPhoto(const std::vector<Attachment>& candidates, const ExportOptions& options,
                                     AttachmentMedia& media, const Control& control = {});

// The cover's line of counts, per edition.
std::string countLine(const MessageThread& thread, const ExportOptions& options, const ExportText& words);

std::vector<BlockRef> colophon(const RenderInput& input);

}  // namespace BookLayout
}  // namespace quirewell
