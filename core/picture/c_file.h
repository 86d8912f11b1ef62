// A file opened through the C runtime, which takes the path in the ANSI code page (932 for the
// viewer): the decoders open files themselves rather than hand a path to a library that may not.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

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

// The whole file, read from its start; nothing when it is longer than maxBytes, can't be read or the
// memory can't be had. A decoder that cannot stop takes the file this way and lets go of it before
// it decodes: the photo's table is read meanwhile, by a reader that opens the file for itself alone.
// ReadWholeFile holds the reader's FileOpenLock (exif/file_byte_source.h) from open to close; with
// ReadWhole, the caller holds it.
std::optional<std::vector<std::uint8_t>> ReadWhole(std::FILE* file, std::uint64_t maxBytes);
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const char* path, std::uint64_t maxBytes);

}  // namespace picture
