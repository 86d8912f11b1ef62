// The holder of one decoded picture: a 24-bit bottom-up DIB section and its size in pixels.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "owners/owned.h"
#include "picture/jpeg_decode.h"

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
  // The picture is held upright as `orientation` says, in its upright size.
  bool DecodeMemory(const std::uint8_t* data, int length, int scaleDenom,
                    picture::Orientation orientation = picture::Orientation::kNormal);
  // The same for a JPEG file, or for the span of it that holds one (a raw file's preview); path is in
  // the ANSI code page. Output past maxPixels is refused.
  bool DecodeFile(std::string path, int scaleDenom,
                  picture::Orientation orientation = picture::Orientation::kNormal,
                  picture::FileSpan span = {}, std::uint64_t maxPixels = picture::kAnyPixelCount);

  // Takes a finished bitmap as a successful decode leaves it: held, with its size as GDI reports it.
  void Hold(OwnedBitmap bitmap);

  OwnedBitmap m_bitmap;
  int m_width = 0;
  int m_height = 0;

 private:
  template <class DecodeInto>
  bool Decode(DecodeInto decode);
};

// Gives the decoder the memory of a fresh DIB section, so that rows land in the bitmap itself.
class DibTarget : public picture::PixelTarget {
 public:
  std::uint8_t* Allocate(int width, int height, std::size_t stride) override;
  OwnedBitmap bitmap;
};

// A photo decoded from its file a piece at a time into a bitmap of its own, for a window that goes on
// answering its user meanwhile; the holder it is meant for keeps its picture until Finish.
class CPictureLoad {
 public:
  // Opens the file, reads its headers and makes the bitmap; false when that fails (Finish then does
  // what a failed decode does). scaleDenom as for DecodeFile.
  bool Start(const std::string& path, int scaleDenom,
             picture::Orientation orientation = picture::Orientation::kNormal, picture::FileSpan span = {});
  // Decodes on until done or until pause, asked between pieces of work, answers true.
  picture::JpegDecode::Progress Continue(const std::function<bool()>& pause);
  // A complete picture goes to holder as DecodeFile would leave it; after a failure, or before the
  // decode is complete, holder is left as after a failed DecodeFile: no bitmap, the size unchanged.
  // True when holder got the new picture.
  bool Finish(CPicture& holder);

 private:
  DibTarget m_target;
  picture::JpegDecode m_decode;
  bool m_complete = false;
};
