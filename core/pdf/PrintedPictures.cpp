#include "core/pdf/PrintedPictures.h"

#include <atomic>
#include <thread>

#include "core/export/AttachmentMedia.h"
#include "core/pdf/PictureBlock.h"
#include "core/pdf/RenderInput.h"

namespace quirewell {
namespace {

std::optional<Picture> decode(const Attachment& attachment, AttachmentMedia& media, int maxPixels, double quality) {
    const auto bitmap = media.printablePicture(attachment, maxPixels, quality);
    if (!bitmap) return std::nullopt;
    return PictureBlock::printable(*bitmap);
}

}  // namespace

void PrintedPictures::prepare(const std::vector<Attachment>& attachments, AttachmentMedia& media, int threads) {
    std::vector<const Attachment*> wanted;
    for (const Attachment& attachment : attachments)
        if (attachment.isAvailable && attachment.kind != AttachmentKind::audio && !prepared_.count(attachment.guid)) {
            prepared_[attachment.guid];
            wanted.push_back(&attachment);
        }
    std::vector<std::optional<Picture>> results(wanted.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next++; i < wanted.size(); i = next++)
            results[i] = decode(*wanted[i], media, maxPixels_, quality_);
    };
    std::vector<std::thread> pool;
    const size_t helpers = std::min(wanted.size(), static_cast<size_t>(std::max(threads, 1)));
    for (size_t i = 1; i < helpers; ++i) pool.emplace_back(work);
    work();
    for (std::thread& helper : pool) helper.join();
    for (size_t i = 0; i < wanted.size(); ++i) prepared_[wanted[i]->guid] = std::move(results[i]);
}

std::optional<Picture> PrintedPictures::picture(const Attachment& attachment, AttachmentMedia& media, int maxPixels,
                                                double quality) const {
    if (maxPixels == maxPixels_ && quality == quality_)
        if (const auto found = prepared_.find(attachment.guid); found != prepared_.end()) return found->second;
    return decode(attachment, media, maxPixels, quality);
}

std::optional<Picture> RenderInput::picture(const Attachment& attachment, int maxPixels, double quality) const {
    if (printed) return printed->picture(attachment, media, maxPixels, quality);
    return decode(attachment, media, maxPixels, quality);
}

}  // namespace quirewell
