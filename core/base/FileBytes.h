#pragma once
// Reading a whole regular file into memory, with a limit on its size.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace quirewell::FileBytes {

// The file's bytes; none when it is not a regular file, cannot be read, or
// holds more than `maxBytes`.
std::optional<std::string> read(const std::filesystem::path& path, size_t maxBytes);
// The same for an open descriptor of a regular file, read from its current
// offset to its end; `sizeHint` reserves room. The descriptor stays open.
std::optional<std::string> readOpen(int fd, size_t sizeHint, size_t maxBytes);

}  // namespace quirewell::FileBytes
