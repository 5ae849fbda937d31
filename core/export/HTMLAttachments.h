#pragma once
// The copies of one HTML export's attachments inside its "files" folder.
//
// Copy names come from the sender's transfer name, which is outside input: a
// name is reduced to one safe path component, and only a regular file or a
// link already standing at the target is removed, so nothing outside the
// folder is ever written or removed. Names clash case-insensitively and are
// numbered ("IMG 7.heic", "IMG 7 1.heic"); renditions (a JPEG of a picture
// browsers do not show, a video's poster frame, an AAC file of audio they do
// not play) take part in the numbering, so no copy overwrites another.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "core/store/Message.h"

namespace quirewell {

class AttachmentMedia;

class HTMLAttachments {
public:
    // `files` must be an existing folder.
    HTMLAttachments(std::filesystem::path files, bool includeAttachments, AttachmentMedia& media);

    // Where the page finds a placed attachment, each "files/" and a name.
    struct Placed {
        std::string link;      // what the page shows or plays: a rendition, else the copy
        std::string original;  // the copy of the attachment's own file
        std::optional<std::string> poster;  // a video's first frame as JPEG
    };

    // Copies the attachment's file and makes its renditions, or none when
    // there is nothing to copy. Throws ExportFiles::Failure when the copy, or
    // a rendition, cannot be written; a file that gives no rendition is
    // linked as it stands.
    std::optional<Placed> place(const Attachment& attachment);

    int64_t copied() const { return copied_; }

    // One path component made from a transfer name; "Attachment" when nothing is left.
    static std::string safeName(std::string_view name);
    // "IMG 7.heic" numbered n: "IMG 7 n.heic"; "notes" gives "notes n.".
    static std::string numbered(const std::string& name, int64_t n);
    static bool needsRendition(const std::string& name);
    // Whether the name's extension is one browsers take audio under.
    static bool hasWebAudioExtension(const std::string& name);

private:
    // The name, or the first free numbered form of it, entered as taken.
    std::string claim(const std::string& name);
    // Removes a regular file or a link at the target; false when something else stands there.
    bool clearTarget(const std::filesystem::path& target) const;
    // A JPEG of the attachment's picture (a video's first frame) beside the copy.
    std::optional<std::string> writeRendition(const Attachment& attachment, const std::string& copyName);
    std::optional<std::string> writeAudioRendition(const std::string& source, const std::string& copyName);
    // Writes the bytes under the copy's stem and the extension; none when something else stands there.
    std::optional<std::string> writeBeside(const std::string& copyName, const char* extension, const std::string& bytes);

    std::filesystem::path files_;
    bool includeAttachments_;
    AttachmentMedia& media_;
    std::set<std::string> taken_;  // lower-cased
    int64_t copied_ = 0;
};

}  // namespace quirewell
