#include "handoff/path_chunks.h"

#include <cstring>

namespace path_chunks {

std::optional<std::vector<std::uint32_t>> Pack(std::string_view path) {
  if (path.empty() || path.size() > kMaxPathBytes || path.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  std::vector<std::uint32_t> slots((path.size() + 3) / 4, 0);
  for (std::size_t i = 0; i < path.size(); ++i) {
    slots[i / 4] |= std::uint32_t{static_cast<unsigned char>(path[i])} << (8 * (i % 4));
  }
  return slots;
}

void Store(Buffer& buffer, std::int32_t slot, std::uint32_t bytes) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= handoff::kPathSlots) return;
  for (std::size_t i = 0; i < 4; ++i) buffer[slot * 4 + i] = static_cast<char>((bytes >> (8 * i)) & 0xFF);
}

std::string Committed(const Buffer& buffer) { return std::string(buffer, strnlen(buffer, sizeof buffer)); }

void Clear(Buffer& buffer) { std::memset(buffer, 0, sizeof buffer); }

bool IsAbsolute(std::string_view path) {
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') return true;
  const bool letter =
      path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return letter && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

}  // namespace path_chunks
