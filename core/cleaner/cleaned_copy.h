// The cleaned copy as pieces: bytes of its own (the segments a clean rewrote or wrote anew) and runs of
// the original taken as they are, so that a photo of megabytes is not copied in memory on its way to
// the disk, and the copy read back is compared with the pieces where they lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cleaner/clean_photo.h"

namespace cleaner {

class CleanedCopy {
 public:
  explicit CleanedCopy(const std::uint8_t* original) : original_(original) {}

  std::size_t size() const { return size_; }
  // Appends `size` bytes of the original from `from`, which lies inside it.
  void Take(const std::uint8_t* from, std::size_t size);
  // Appends bytes of the copy's own; where they are in Own's numbering.
  std::size_t Add(const std::uint8_t* bytes, std::size_t size);
  // The copy's own bytes from `at` on, for an edit; valid until the next Add.
  std::uint8_t* Own(std::size_t at) { return own_.data() + at; }

  // The pieces in order, each handed to `write` (pointer, size) until it returns false.
  template <class Write>
  bool EachPiece(Write write) const {
    for (const Piece& piece : pieces_) {
      if (!write((piece.own ? own_.data() : original_) + piece.at, piece.size)) return false;
    }
    return true;
  }
  void AppendTo(std::vector<std::uint8_t>& out) const;
  // Whether `bytes` are the copy.
  bool Equals(const std::uint8_t* bytes, std::size_t size) const;

 private:
  struct Piece {
    bool own;
    std::size_t at;
    std::size_t size;
  };
  const std::uint8_t* original_;
  std::vector<std::uint8_t> own_;
  std::vector<Piece> pieces_;
  std::size_t size_ = 0;
};

// The byte transform into pieces; CleanPhotoBytes puts them together.
CleanResult CleanPhotoInto(const std::uint8_t* original, std::size_t size, CleanMode mode, CleanedCopy& copy);

}  // namespace cleaner
