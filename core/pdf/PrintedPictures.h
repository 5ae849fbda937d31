#pragma once
// The pictures a render prints, decoded ahead on a few threads the render
// owns and kept as the JPEG (or pixels) they print as, by attachment GUID.
// Decoding is a pure function of the file, so the PDF does not depend on
// which thread decoded what.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/graphics/Picture.h"
#include "core/store/Message.h"

namespace quirewell {

class AttachmentMedia;

class PrintedPictures {
public:
    PrintedPictures(int maxPixels, double quality) : maxPixels_(maxPixels), quality_(quality) {}

    // Decodes every attachment of the list that is on this machine.
    void prepare(const std::vector<Attachment>& attachments, AttachmentMedia& media, int threads);

    // The picture an attachment prints as: prepared, else decoded now.
    std::optional<Picture> picture(const Attachment& attachment, AttachmentMedia& media, int maxPixels,
                                   double quality) const;

private:
    int maxPixels_;
    double quality_;
    std::map<std::string, std::optional<Picture>> prepared_;
};

}  // namespace quirewell
