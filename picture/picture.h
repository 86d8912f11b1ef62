// The holder of one decoded picture: a 24-bit bottom-up DIB section and its size in pixels.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "owners/owned.h"

class CPicture {
 public:
  CPicture() = default;
  virtual ~CPicture() = default;
  CPicture(const CPicture&) = delete;
  CPicture& operator=(const CPicture&) = delete;

  // Decode JPEG bytes (the EXIF thumbnail) at request scaleDenom (1 to 8). The held bitmap is
  // released first; true when a new one took its place. On failure the holder has no bitmap and
  // width and height still give the last picture's size. Output larger than any real thumbnail
  // (picture::kMaxThumbnailPixels) is refused.
  bool DecodeMemory(const std::uint8_t* data, int length, int scaleDenom);
  // The same for a JPEG file; path is in the ANSI code page.
  bool DecodeFile(std::string path, int scaleDenom);

  OwnedBitmap m_bitmap;
  int m_width = 0;
  int m_height = 0;

 private:
  template <class DecodeInto>
  bool Decode(DecodeInto decode);
};
