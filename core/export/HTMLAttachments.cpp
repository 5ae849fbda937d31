/*
 * Places attachments in the export's files folder and, where the original may not show or play in
 * a browser, writes a JPEG or M4A beside it. `place` drives it all: it claims a name, clears the
 * target, copies the source and then tries a rendition by kind. Copies and renditions draw their
 * names from one set, so none overwrites another within an export. A missing rendition is
 * tolerated and the copy is linked instead, but a failed copy throws.
 */
#include "core/export/HTMLAttachments.h"

#include <system_error>

#include "core/export/AttachmentMedia.h"
#include "core/export/ExportFiles.h"
#include "core/intl/Unicode.h"
#include "core/media/Pictures.h"
#include "core/media/WebAudio.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;

constexpr int renditionPixels = 2400;
constexpr double renditionQuality = 0.88;

struct NameParts {
    std::string stem;
    std::string extension;  // after the last full stop; empty when there is none
};

// "a.tar.gz" splits into "a.tar" and "gz". A full stop at the very start does not count, so
// ".profile" is all stem.
NameParts split(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {name, ""};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

}  // namespace

HTMLAttachments::HTMLAttachments(fs::path files, bool includeAttachments, AttachmentMedia& media)
    : files_(std::move(files)), includeAttachments_(includeAttachments), media_(media) {}

// Makes the name a single path component, which `clearTarget` depends on: "a/b.txt" becomes
// "a_b.txt". The names that would mean a folder, or nothing, are replaced as a whole.
std::string HTMLAttachments::safeName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) out += (c == '/' || c == '\0') ? '_' : c;
    if (out.empty() || out == "." || out == "..") return "Attachment";
    return out;
}

std::string HTMLAttachments::numbered(const std::string& name, int64_t n) {
    const NameParts parts = split(name);
    return parts.stem + " " + std::to_string(n) + "." + parts.extension;
}

// Pictures with these four extensions are linked as copied; any other gets a JPEG. The test looks
// at the name alone, with case ignored.
bool HTMLAttachments::needsRendition(const std::string& name) {
    const std::string extension = Unicode::lowercased(split(name).extension);
    return extension != "jpg" && extension != "jpeg" && extension != "png" && extension != "gif";
}

bool HTMLAttachments::hasWebAudioExtension(const std::string& name) {
    static const std::set<std::string> extensions{"aac", "flac", "m4a", "mp3", "mp4", "oga", "ogg", "opus", "wav", "webm"};
    return extensions.count(Unicode::lowercased(split(name).extension)) > 0;
}

// Names are compared in lower case, because "Photo.jpg" and "photo.jpg" are one file on a
// case-insensitive disk. Numbers are always added to the original name, giving "photo 1.jpg" and
// then "photo 2.jpg". A claimed name stays taken even if nothing is written under it.
std::string HTMLAttachments::claim(const std::string& name) {
    std::string chosen = name;
    for (int64_t n = 1; taken_.count(Unicode::lowercased(chosen)); ++n) chosen = numbered(name, n);
    taken_.insert(Unicode::lowercased(chosen));
    return chosen;
}

bool HTMLAttachments::clearTarget(const fs::path& target) const {
    // The name is one component, so the target's parent is the folder itself.
    if (target.parent_path() != files_) return false;
    std::error_code error;
    // Looks at the entry itself without following a link, so a leftover symlink is removed and the
    // file it points to is left alone.
    const fs::file_status status = fs::symlink_status(target, error);
    // Must come before the error test, since a missing entry can set `error` as well.
    if (status.type() == fs::file_type::not_found) return true;
    if (error) return false;
    // Folders and special files are never removed; the caller then gives up on this name.
    if (status.type() != fs::file_type::regular && status.type() != fs::file_type::symlink) return false;
    fs::remove(target, error);
    return !error;
}

std::optional<HTMLAttachments::Placed> HTMLAttachments::place(const Attachment& attachment) {
    const auto& source = attachment.readablePath();
    if (!source || !includeAttachments_) return std::nullopt;
    const std::string name = claim(safeName(attachment.name));
    const fs::path target = files_ / name;
    if (!clearTarget(target)) return std::nullopt;
    std::error_code error;
    if (!fs::is_regular_file(*source, error)) return std::nullopt;
    // A copy that fails (no space, a file too large) fails the export instead
    // of leaving a truncated file.
    try {
        ExportFiles::copyFile(*source, target);
    } catch (const ExportFiles::Failure& failure) {
        // Keeps the failure's kind, so callers can still tell the causes apart, and adds which
        // attachment it was.
        throw ExportFiles::Failure(failure.kind, "cannot copy the attachment " + *source + " (" +
                                                     failure.message + ")");
    }
    ++copied_;
    // The link starts at the copy and moves to a rendition only if one gets written.
    Placed placed{"files/" + name, "files/" + name, std::nullopt};
    std::optional<std::string> rendition;
    switch (attachment.kind) {
        case AttachmentKind::image:
            if (needsRendition(name)) rendition = writeRendition(attachment, name);
            break;
        case AttachmentKind::video:
            // A video keeps its link to the copy; the still picture becomes only its poster.
            if (auto poster = writeRendition(attachment, name)) placed.poster = "files/" + *poster;
            break;
        case AttachmentKind::audio:
            // The extension is checked first, so the file itself is examined only when its name
            // already suits. Both must pass for the copy to be linked directly.
            if (!hasWebAudioExtension(name) || !WebAudio::playsAsItIs(*source))
                rendition = writeAudioRendition(*source, name);
            break;
        case AttachmentKind::file:
            break;
    }
    if (rendition) placed.link = "files/" + *rendition;
    return placed;
}

// Gives none when no picture can be had or encoded, which leaves `place` with the plain copy.
std::optional<std::string> HTMLAttachments::writeRendition(const Attachment& attachment, const std::string& copyName) {
    const std::optional<Bitmap> picture = media_.picture(attachment, renditionPixels);
    if (!picture) return std::nullopt;
    const std::optional<std::string> jpeg = Pictures::encodeJpeg(*picture, renditionQuality);
    if (!jpeg) return std::nullopt;
    return writeBeside(copyName, "jpg", *jpeg);
}

std::optional<std::string> HTMLAttachments::writeAudioRendition(const std::string& source, const std::string& copyName) {
    const std::optional<std::string> audio = WebAudio::rendition(source);
    if (!audio) return std::nullopt;
    return writeBeside(copyName, "m4a", *audio);
}

std::optional<std::string> HTMLAttachments::writeBeside(const std::string& copyName, const char* extension,
                                                        const std::string& bytes) {
    // The rendition takes the copy's stem, so "clip.mov" gives "clip.jpg", or "clip 1.jpg" if that
    // name is taken. The bare name is returned, and `place` puts the folder in front.
    const std::string name = claim(split(copyName).stem + "." + extension);
    const fs::path target = files_ / name;
    if (!clearTarget(target)) return std::nullopt;
    ExportFiles::createFile(target, bytes);
    return name;
}

}  // namespace quirewell
