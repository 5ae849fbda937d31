#pragma once
// The executable and the shared libraries loaded into this process, taken once
// with dl_iterate_phdr, so a crash handler can name the image of an address
// without asking the loader.

#include <cstdint>
#include <string>
#include <vector>

namespace quirewell {

struct LoadedImage {
    std::string path;
    uintptr_t base = 0;   // load bias: addresses minus this are offsets inside the image
    uintptr_t start = 0;  // the span of its loaded segments
    uintptr_t end = 0;
};

class LoadedImages {
public:
    static LoadedImages current();

    const std::vector<LoadedImage>& images() const { return images_; }

    // The index of the image holding the address, or -1. Reads only memory it
    // owns, so it may run in a signal handler.
    long indexOf(uintptr_t address) const;

private:
    std::vector<LoadedImage> images_;
};

}  // namespace quirewell
