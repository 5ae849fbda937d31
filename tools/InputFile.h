#pragma once
// Reading a file named on the command line: only a regular file of bounded
// size, opened without blocking (a FIFO would otherwise wait for a writer).

#include <cstddef>
#include <optional>
#include <string>

namespace quirewell::dev {

inline constexpr size_t maxInputFileBytes = size_t{64} << 20;

// The file's bytes; none, with `problem` set, for anything else.
std::optional<std::string> readInputFile(const std::string& path, std::string& problem);

}  // namespace quirewell::dev
