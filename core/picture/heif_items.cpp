#include "picture/heif_items.h"

#include <cstring>

#include "picture/c_file.h"

namespace picture {
namespace {

struct Box {
  char type[4];
  std::uint64_t bodyStart;
  std::uint64_t end;
};

bool ReadBytes(std::FILE* file, std::uint8_t* out, std::size_t count) {
  return std::fread(out, 1, count, file) == count;
}

std::uint64_t BigEndian(const std::uint8_t* p, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
  return value;
}

// The box at `position`, which must end by `limit`.
std::optional<Box> ReadBox(std::FILE* file, std::uint64_t position, std::uint64_t limit) {
  std::uint8_t header[16];
  if (limit - position < 8 || !SeekTo(file, position) || !ReadBytes(file, header, 8)) return std::nullopt;
  Box box{};
  std::memcpy(box.type, header + 4, 4);
  std::uint64_t size = BigEndian(header, 4);
  std::uint64_t headerSize = 8;
  if (size == 1) {
    if (limit - position < 16 || !ReadBytes(file, header + 8, 8)) return std::nullopt;
    size = BigEndian(header + 8, 8);
    headerSize = 16;
  } else if (size == 0) {
    size = limit - position;
  }
  if (size < headerSize || size > limit - position) return std::nullopt;
  box.bodyStart = position + headerSize;
  box.end = position + size;
  return box;
}

// The first box of `type` among those from `position` to `limit`.
std::optional<Box> FindBox(std::FILE* file, std::uint64_t position, std::uint64_t limit, const char* type) {
  // Each step moves on by at least the 8 bytes of a header, so the walk ends.
  while (position < limit) {
    const auto box = ReadBox(file, position, limit);
    if (!box) return std::nullopt;
    if (std::memcmp(box->type, type, 4) == 0) return box;
    position = box->end;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::uint32_t> HeifItemCount(std::FILE* file, std::uint64_t length) {
  const auto meta = FindBox(file, 0, length, "meta");
  // meta and iinf are full boxes: a version byte and three flag bytes first.
  if (!meta || meta->end - meta->bodyStart < 4) return std::nullopt;
  const auto iinf = FindBox(file, meta->bodyStart + 4, meta->end, "iinf");
  if (!iinf) return std::nullopt;
  std::uint8_t body[8];
  const std::uint64_t available = iinf->end - iinf->bodyStart;
  if (available < 6 || !SeekTo(file, iinf->bodyStart) || !ReadBytes(file, body, 4)) return std::nullopt;
  // Version 0 counts in 16 bits, later versions in 32.
  const int countBytes = body[0] == 0 ? 2 : 4;
  if (available < 4u + countBytes || !ReadBytes(file, body + 4, countBytes)) return std::nullopt;
  return static_cast<std::uint32_t>(BigEndian(body + 4, countBytes));
}

}  // namespace picture
