// The item count a HEIF file's meta box declares (its iinf entry count), read from the box headers
// alone, so that a file of too many items is refused before libheif parses and decodes them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

namespace picture {

// Walks the top-level boxes of `file` (of `length` bytes) to meta, and in it to iinf. Nothing when the
// boxes don't lead there; a count is not checked against the file.
std::optional<std::uint32_t> HeifItemCount(std::FILE* file, std::uint64_t length);

}  // namespace picture
