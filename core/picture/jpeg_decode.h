// JPEG decoding into a caller's 24-bit bottom-up BGR pixel memory: the layout of a Windows DIB
// section, so that the Win32 holder decodes straight into its bitmap and the tests can decode into a
// plain buffer. No Windows header here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "picture/orientation.h"
#include "picture/pixel_target.h"

namespace picture {

// The reduction asked of the library for a request n: the largest power of two not above n, so 1, 2,
// 4 or 8. A request below 1 is taken as 1 and one above 8 as 8.
int ReductionFor(int n);

// Size of a width x height picture decoded at request n: each side divided by the reduction,
// rounded up, as the library does it.
PixelSize ReducedSize(int width, int height, int n);

// No output limit: a whole photo of any size the library and the target can hold.
constexpr std::uint64_t kAnyPixelCount = ~std::uint64_t{0};
// Output beyond any EXIF thumbnail: cameras write 160 x 120, a few up to 640 x 480, while a thumbnail
// of a dozen kilobytes can declare 20000 x 20000 and cost seconds and gigabytes to fill in.
constexpr std::uint64_t kMaxThumbnailPixels = 2048 * 2048;

// Where the JPEG lies in a file: the whole of it, or a span (a raw file's preview). A span that runs
// past the file's end ends where the file does.
struct FileSpan {
  std::uint64_t offset = 0;
  std::uint64_t length = ~std::uint64_t{0};
};

// One decode that can stop between pieces of work (a few rows, or one row of blocks of one scan of a
// progressive file) and go on later: the enlarged window decodes whole photos on the thread that
// answers its user. The settings and the output are those of DecodeJpegMemory and DecodeJpegFile,
// which run one of these without stopping.
class JpegDecode {
 public:
  enum class Progress { kComplete, kPaused, kFailed };

  JpegDecode();
  // Closes the file and frees the library's memory, at whatever point the decode stands.
  ~JpegDecode();
  JpegDecode(const JpegDecode&) = delete;
  JpegDecode& operator=(const JpegDecode&) = delete;

  // Reads the headers, checks the output size against maxPixels and takes the memory from the
  // target; no row is decoded yet. False on any failure, and for a second start: the decode is then
  // over. Memory input is not copied and must stay where it is until the decode is over.
  // The picture lands in the target turned upright as `orientation` says; its size is then the
  // upright one.
  bool StartMemory(const std::uint8_t* data, std::size_t length, int n, PixelTarget& target,
                   std::uint64_t maxPixels = kAnyPixelCount, Orientation orientation = Orientation::kNormal);
  bool StartFile(const char* path, int n, PixelTarget& target, Orientation orientation = Orientation::kNormal,
                 FileSpan span = {}, std::uint64_t maxPixels = kAnyPixelCount);
  // Decodes until the picture is complete or the decode fails, asking `pause` after each piece of
  // work that leaves more to do; when it answers true, returns kPaused and picks up there at the next
  // call, so every call moves the decode on. After kComplete or kFailed every call returns the same.
  Progress Continue(const std::function<bool()>& pause = {});

  // Everything the decode keeps between calls; opaque outside the decoder.
  struct State;

 private:
  std::unique_ptr<State> m_state;
};

// Decode with the library's quick settings (fast integer DCT, plain upsampling) at request n. Grey
// pictures come out as grey BGR; CMYK and YCCK pictures are converted to BGR. False when the data
// can't be decoded, when the output would have more than maxPixels pixels (refused before anything
// is decoded or allocated) or the target gives up; the target's memory may then hold part of a
// picture, and nothing else is left behind. Data that ends early still decodes: the missing part is
// filled in.
// The picture lands turned upright as `orientation` says, in the upright size.
bool DecodeJpegMemory(const std::uint8_t* data, std::size_t length, int n, PixelTarget& target,
                      std::uint64_t maxPixels = kAnyPixelCount,
                      Orientation orientation = Orientation::kNormal);
// The same from the file at `path` (code page 932 on Windows), or from the span of it, read through the
// C runtime. False also when the file can't be opened or the span's offset can't be reached; the file
// is closed again in every case.
bool DecodeJpegFile(const char* path, int n, PixelTarget& target,
                    Orientation orientation = Orientation::kNormal, FileSpan span = {},
                    std::uint64_t maxPixels = kAnyPixelCount);
// The picture size the frame header of the JPEG file at `path` declares, read without decoding;
// nothing when the file can't be opened or the library finds no usable header.
std::optional<PixelSize> JpegFileFrameSize(const char* path);

}  // namespace picture
