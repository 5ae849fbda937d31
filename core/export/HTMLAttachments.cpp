#include "core/export/HTMLAttachments.h"

#include <system_error>

#include "core/export/AttachmentMedia.h"
#include "core/export/ExportFiles.h"
#include "core/platform/Pictures.h"
#include "core/platform/Unicode.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;

constexpr int renditionPixels = 2400;
constexpr double renditionQuality = 0.88;

struct NameParts {
    std::string stem;
    std::string extension;  // after the last full stop; empty when there is none
};

NameParts split(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {name, ""};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

}  // namespace

HTMLAttachments::HTMLAttachments(fs::path files, bool includeAttachments, AttachmentMedia& media)
    : files_(std::move(files)), includeAttachments_(includeAttachments), media_(media) {}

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

bool HTMLAttachments::needsRendition(const std::string& name) {
    const std::string extension = Unicode::lowercased(split(name).extension);
    return extension != "jpg" && extension != "jpeg" && extension != "png" && extension != "gif";
}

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
    const fs::file_status status = fs::symlink_status(target, error);
    if (status.type() == fs::file_type::not_found) return true;
    if (error) return false;
    if (status.type() != fs::file_type::regular && status.type() != fs::file_type::symlink) return false;
    fs::remove(target, error);
    return !error;
}

std::optional<std::string> HTMLAttachments::place(const Attachment& attachment) {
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
        throw ExportFiles::Failure(failure.kind, "cannot copy the attachment " + *source + " (" +
                                                     failure.message + ")");
    }
    ++copied_;
    if (attachment.kind == AttachmentKind::image && needsRendition(name)) {
        if (auto rendition = writeRendition(attachment, name)) return "files/" + *rendition;
    }
    return "files/" + name;
}

std::optional<std::string> HTMLAttachments::writeRendition(const Attachment& attachment, const std::string& copyName) {
    const std::optional<Bitmap> picture = media_.picture(attachment, renditionPixels);
    if (!picture) return std::nullopt;
    const std::optional<std::string> jpeg = Pictures::encodeJpeg(*picture, renditionQuality);
    if (!jpeg) return std::nullopt;
    const std::string name = claim(split(copyName).stem + ".jpg");
    const fs::path target = files_ / name;
    if (!clearTarget(target)) return std::nullopt;
    ExportFiles::createFile(target, *jpeg);
    return name;
}

}  // namespace quirewell
