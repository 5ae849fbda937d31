#pragma once
// The record layout: a dated, document-style transcript. A cover with the
// facts and the fingerprint, then per message a day heading when the day
// changes and a row (time and service, sender, the message's parts), and an
// appendix of every attachment file. Verification renders again and compares
// page texts, so every text, font and measure here is part of the format.

#include <string>
#include <vector>

#include "core/graphics/AttributedText.h"
#include "core/graphics/Font.h"
#include "core/pdf/Block.h"
#include "core/pdf/LayoutPieces.h"
#include "core/pdf/RenderInput.h"

namespace quirewell {

class Dates;
class ExportText;

namespace RecordLayout {

inline const Font body = Font::system(9.5);
inline const Font small = Font::system(8);
inline const Font smallItalic = small.withItalic();

// Attachment pictures print at most this many pixels on their long side.
inline constexpr int pictureMaxPixels = 1100;
inline constexpr double pictureQuality = 0.82;

std::vector<BlockRef> blocks(const RenderInput& input, double contentWidth);
// The same blocks in pieces: the cover, the messages, the appendix. The input
// must outlive the pieces.
std::unique_ptr<LayoutPieces> pieces(const RenderInput& input, double contentWidth);

// The transcript's entry for one attachment: its picture with a caption, or
// the caption alone, or a line saying the file is not on this machine.
BlockRef attachment(const Attachment& attachment, int64_t number, const RenderInput& input, double width);

// The text in the font and colour, each link underlined and made a link at its
// first occurrence (white stays white, any other colour turns blue).
AttributedText linked(const std::string& text, const std::vector<std::string>& links, const Font& font,
                      const Color& color);

// True when both dates fall on the same day in the export's calendar and zone.
bool sameDay(Date a, Date b, const Dates& dates);

// The cover and its fingerprint section.
std::vector<BlockRef> cover(const RenderInput& input, const Dates& dates);
std::vector<BlockRef> fingerprintV2(const RenderInput& input, const Font& label);
// The list of every attachment file, on pages of its own: its title, then
// the entries of the messages from `first` to before `end`, numbered on from
// `numberBefore`.
std::vector<BlockRef> appendixTitle(const RenderInput& input);
void appendixEntries(const RenderInput& input, const Dates& dates, size_t first, size_t end, int64_t numberBefore,
                     std::vector<BlockRef>& out);

// The name printed for a sender: the user's own name (or "You"), the contact
// name, the formatted address, or "Unknown" without a sender.
std::string senderName(bool isFromMe, const std::optional<Participant>& sender, const ExportOptions& options,
                       const ExportText& words);

}  // namespace RecordLayout
}  // namespace quirewell
