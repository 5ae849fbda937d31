#include "Quirewell/crash-reports/LoadedImages.h"

#include <algorithm>
#include <climits>
#include <link.h>
#include <unistd.h>

namespace quirewell {
namespace {

std::string executablePath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

int collect(dl_phdr_info* info, size_t, void* user) {
    auto* images = static_cast<std::vector<LoadedImage>*>(user);
    LoadedImage image;
    image.base = static_cast<uintptr_t>(info->dlpi_addr);
    image.start = UINTPTR_MAX;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        const uintptr_t from = image.base + static_cast<uintptr_t>(segment.p_vaddr);
        image.start = std::min(image.start, from);
        image.end = std::max(image.end, from + static_cast<uintptr_t>(segment.p_memsz));
    }
    if (image.start >= image.end) return 0;
    image.path = info->dlpi_name && info->dlpi_name[0] ? info->dlpi_name : (images->empty() ? executablePath() : "");
    images->push_back(std::move(image));
    return 0;
}

}  // namespace

LoadedImages LoadedImages::current() {
    LoadedImages out;
    dl_iterate_phdr(collect, &out.images_);
    return out;
}

long LoadedImages::indexOf(uintptr_t address) const {
    for (size_t i = 0; i < images_.size(); ++i)
        if (address >= images_[i].start && address < images_[i].end) return static_cast<long>(i);
    return -1;
}

}  // namespace quirewell
