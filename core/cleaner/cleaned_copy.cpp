/*
 * Builds the copy as an ordered list of pieces, each a range either of the original or of the
 * buffer of new bytes. Neighbouring ranges are merged as they arrive, and joining or comparing the
 * copy walks the list in order. The original's bytes are only pointed at, so they must outlive the
 * copy.
 */
#include "cleaner/cleaned_copy.h"

#include <cstring>

namespace cleaner {

void CleanedCopy::Take(const std::uint8_t* from, std::size_t size) {
  if (size == 0) return;
  const std::size_t at = static_cast<std::size_t>(from - original_);
  // Taking 100 bytes at 0 and then 50 at 100 leaves one piece of 150; a skipped segment in between
  // starts a new piece.
  if (!pieces_.empty() && !pieces_.back().own && pieces_.back().at + pieces_.back().size == at) {
    pieces_.back().size += size;
  } else {
    pieces_.push_back({false, at, size});
  }
  size_ += size;
}

std::size_t CleanedCopy::Add(const std::uint8_t* bytes, std::size_t size) {
  const std::size_t at = own_.size();
  own_.insert(own_.end(), bytes, bytes + size);
  // New bytes go only to the buffer's end, so they always directly follow a last piece that is the
  // copy's own.
  if (!pieces_.empty() && pieces_.back().own) {
    pieces_.back().size += size;
  } else {
    pieces_.push_back({true, at, size});
  }
  size_ += size;
  return at;
}

void CleanedCopy::AppendTo(std::vector<std::uint8_t>& out) const {
  out.reserve(out.size() + size_);
  EachPiece([&](const std::uint8_t* bytes, std::size_t size) {
    out.insert(out.end(), bytes, bytes + size);
    return true;
  });
}

bool CleanedCopy::Equals(const std::uint8_t* bytes, std::size_t size) const {
  // Equal totals keep every memcmp below inside the bytes given.
  if (size != size_) return false;
  return EachPiece([&](const std::uint8_t* piece, std::size_t length) {
    const bool same = std::memcmp(piece, bytes, length) == 0;
    bytes += length;
    return same;
  });
}

}  // namespace cleaner
