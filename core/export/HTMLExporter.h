#pragma once
// A conversation thread as a folder a browser opens without any network:
// "index.html" with its style sheet inside, and "files" holding copies of the
// attachments (and a JPEG rendition of every picture a browser may not show).
//
// Stateless; an export runs on its caller's thread and shares only the media
// cache with other exports. Nothing outside the destination folder is written.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/export/ExportOptions.h"
#include "core/library/MessageThread.h"

namespace quirewell {

class AttachmentMedia;

namespace HTMLExporter {

struct Result {
    std::filesystem::path index;  // "index.html" inside the destination
    int64_t files = 0;            // attachment copies; renditions not counted
};

// The page is written as it is made, a chunk at a time. Throws the file
// system's errors from making "files", and ExportFiles::Failure from writing
// the page or a copy.
Result exportThread(const MessageThread& thread, const ExportOptions& options,
                    const std::filesystem::path& destination, AttachmentMedia& media);

// The escaped text with its web links made clickable and line feeds as <br>.
std::string linkify(std::string_view text, const std::vector<std::string>& links);

// "&", "<", ">" and '"' as entities; everything else as it stands.
void appendEscaped(std::string& out, std::string_view text);
std::string escaped(std::string_view text);

// A relative path with each segment percent-encoded, for href and src.
std::string url(std::string_view relativePath);

// The page's style sheet.
std::string_view styleSheet();

}  // namespace HTMLExporter
}  // namespace quirewell
