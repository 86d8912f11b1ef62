// A file opened through the C runtime, which takes the path in the ANSI code page (932 for the
// viewer): the decoders open files themselves rather than hand a path to a library that may not.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

namespace picture {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using CFile = std::unique_ptr<std::FILE, FileCloser>;

inline CFile OpenForReading(const char* path) { return CFile(std::fopen(path, "rb")); }

// 64-bit positions: a photo may be past 2 GiB, where long is 32 bits on Windows.
bool SeekTo(std::FILE* file, std::uint64_t position);
std::optional<std::uint64_t> PositionOf(std::FILE* file);
// The length of the file, leaving it at its start; nothing when it can't be told.
std::optional<std::uint64_t> LengthOf(std::FILE* file);

}  // namespace picture
