// libFuzzer target over picture::DecodeJpegMemory. The input's first byte picks the reduction request n
// (1..8) and, with its high bits, an EXIF Orientation other than 1; the rest is the JPEG data. The decode
// core is built with the sanitizers; libjpeg is the system's, uninstrumented, so AddressSanitizer sees only
// what our code reads and writes. Each input is therefore decoded twice: from a heap block of exactly the
// data's size into one of exactly the picture's (AddressSanitizer's part), and from a copy that ends where an
// inaccessible page begins into rows between guard bands (libjpeg's part). The checks catch what the
// sanitizers cannot: a target asked twice or for a size that does not follow from the frame, success without
// a picture, rows left unwritten or differing between the two decodes, a refusal ignored, an output limit not
// kept.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include <sys/mman.h>
#include <unistd.h>

#include "picture/jpeg_decode.h"
#include "picture/orientation.h"

namespace {

// libjpeg reports corrupt data on stderr, once a decode; the script closes stderr for this target
// (-close_fd_mask=2) so the log is not flooded, and broken invariants go to a copy of it taken first.
std::FILE* g_report = stderr;

#define KAMVISTA_REQUIRE(condition)                                                             \
  do {                                                                                          \
    if (!(condition)) {                                                                         \
      std::fprintf(g_report, "broken invariant: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
      std::fflush(g_report);                                                                    \
      std::abort();                                                                             \
    }                                                                                           \
  } while (0)

// Output above this is refused: a 4096 x 4096 picture. Decoding is done twice, so well inside the
// fuzzer's memory limit.
constexpr std::size_t kPixelBudget = 48u << 20;

// libjpeg reads the whole of a progressive picture into coefficient memory before the target is asked
// anything, so the budget above cannot stop a frame declared 65500 x 65500. JPEGMEM caps that memory
// (in thousands of bytes); past it the library fails the decode instead of exhausting the machine.
// 160 MB holds the coefficients of a 4096 x 4096 CMYK picture.
const char kLibraryMemory[] = "160000";

// What the marker walk found before libjpeg would meet the frame.
struct Frame {
  int width;
  int height;
  int components;
};

// The first frame header, found the way libjpeg's marker reader walks to it: after SOI, bytes up to an
// FF are skipped, FF fill bytes and FF 00 are skipped, and each table or application segment is
// skipped by its length. libjpeg fails on a second frame header, so a decode that reaches the target
// used this one. Anything this walk is not sure of (a segment running past the data, where the source
// supplies end-of-image markers, a length below 2, a marker libjpeg rejects or treats otherwise) gives
// no answer rather than a guess.
std::optional<Frame> FindFrame(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
  std::size_t at = 2;
  for (;;) {
    int marker = 0;
    while (marker == 0) {
      while (at < size && data[at] != 0xFF) ++at;
      while (at < size && data[at] == 0xFF) ++at;
      if (at >= size) return std::nullopt;
      marker = data[at++];
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // TEM, RSTn: no length
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    const bool skipped = marker == 0xC4 || marker == 0xCC || marker == 0xDB || marker == 0xDD ||
                         (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
    if (!frame && !skipped) return std::nullopt;
    if (size - at < 2) return std::nullopt;
    const std::size_t length = data[at] * 256u + data[at + 1];
    if (frame) {
      // Length, precision, height, width, component count.
      if (size - at < 8) return std::nullopt;
      return Frame{data[at + 5] * 256 + data[at + 6], data[at + 3] * 256 + data[at + 4], data[at + 7]};
    }
    if (length < 2 || size - at < length) return std::nullopt;
    at += length;
  }
}

// Holds a copy of the data ending exactly where a page that cannot be read begins, so that a read past
// the data faults even in uninstrumented code. The mapping is kept and grown as inputs need.
class FencedCopy {
 public:
  const std::uint8_t* Place(const std::uint8_t* data, std::size_t size) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t usable = (size + page - 1) / page * page;
    if (usable > usable_ || base_ == nullptr) {
      if (base_ != nullptr) munmap(base_, usable_ + page);
      void* map = mmap(nullptr, usable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      KAMVISTA_REQUIRE(map != MAP_FAILED);
      base_ = static_cast<std::uint8_t*>(map);
      usable_ = usable;
      KAMVISTA_REQUIRE(mprotect(base_ + usable_, page, PROT_NONE) == 0);
    }
    std::uint8_t* at = base_ + usable_ - size;
    if (size > 0) std::memcpy(at, data, size);
    return at;
  }

 private:
  std::uint8_t* base_ = nullptr;
  std::size_t usable_ = 0;
};

struct Size {
  int width = 0;
  int height = 0;
  std::size_t stride = 0;
  bool operator==(const Size& o) const {
    return width == o.width && height == o.height && stride == o.stride;
  }
};

class Target final : public picture::PixelTarget {
 public:
  enum class Memory {
    // No spare byte around the rows: a write past them from our code is AddressSanitizer's to report.
    kExact,
    // libjpeg is not instrumented and writes most rows itself, so a row placed wrongly goes unseen by
    // AddressSanitizer; patterned guard bands a row wide on either side show it after the decode.
    kGuarded,
    kRefuse,
  };

  Target(int poison, Memory memory) : poison_(poison), memory_(memory) {}

  std::uint8_t* Allocate(int width, int height, std::size_t stride) override {
    KAMVISTA_REQUIRE(calls_ == 0);
    ++calls_;
    KAMVISTA_REQUIRE(width >= 1 && height >= 1);
    KAMVISTA_REQUIRE(stride == picture::StrideOf(width));
    size_ = {width, height, stride};
    if (memory_ == Memory::kRefuse || stride > kPixelBudget / static_cast<std::size_t>(height))
      return nullptr;
    bytes_ = stride * static_cast<std::size_t>(height);
    guard_ = memory_ == Memory::kGuarded ? stride + 64 : 0;
    block_.reset(new std::uint8_t[guard_ + bytes_ + guard_]);
    for (std::size_t i = 0; i < guard_; ++i) {
      block_[i] = GuardByte(i);
      block_[guard_ + bytes_ + i] = GuardByte(guard_ + i);
    }
    std::memset(pixels(), poison_, bytes_);
    return pixels();
  }

  bool GuardsIntact() const {
    for (std::size_t i = 0; i < guard_; ++i) {
      if (block_[i] != GuardByte(i) || block_[guard_ + bytes_ + i] != GuardByte(guard_ + i)) return false;
    }
    return true;
  }

  int calls() const { return calls_; }
  const Size& size() const { return size_; }
  bool allocated() const { return block_ != nullptr; }
  const std::uint8_t* row(int y) const {
    return block_.get() + guard_ + size_.stride * static_cast<std::size_t>(y);
  }

 private:
  // Not one value: white or black pixels written over the band would look like an intact one.
  static std::uint8_t GuardByte(std::size_t i) { return static_cast<std::uint8_t>(i * 131 + 7); }
  std::uint8_t* pixels() { return block_.get() + guard_; }

  int poison_;
  Memory memory_;
  int calls_ = 0;
  Size size_;
  std::size_t bytes_ = 0;
  std::size_t guard_ = 0;
  std::unique_ptr<std::uint8_t[]> block_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Before libFuzzer closes stderr.
  const int copy = dup(2);
  if (copy >= 0) {
    if (std::FILE* report = fdopen(copy, "w")) g_report = report;
  }
  setenv("JPEGMEM", kLibraryMemory, 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t inputSize) {
  if (inputSize == 0) return 0;
  const int n = 1 + input[0] % 8;
  const std::size_t size = inputSize - 1;
  std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[size]);
  if (size > 0) std::memcpy(data.get(), input + 1, size);
  static FencedCopy fence;
  const std::uint8_t* fenced = fence.Place(input + 1, size);

  Target zeros(0x00, Target::Memory::kExact), ones(0xFF, Target::Memory::kGuarded);
  const bool ok = picture::DecodeJpegMemory(data.get(), size, n, zeros);
  KAMVISTA_REQUIRE(picture::DecodeJpegMemory(fenced, size, n, ones) == ok);
  KAMVISTA_REQUIRE(ones.GuardsIntact());
  KAMVISTA_REQUIRE(zeros.calls() == ones.calls());
  if (zeros.calls() == 0) {
    KAMVISTA_REQUIRE(!ok);
    return 0;
  }
  KAMVISTA_REQUIRE(zeros.size() == ones.size());
  const Size out = zeros.size();

  const std::optional<Frame> frame = FindFrame(data.get(), size);
  if (frame) {
    const picture::PixelSize reduced = picture::ReducedSize(frame->width, frame->height, n);
    KAMVISTA_REQUIRE(out.width == reduced.width && out.height == reduced.height);
  }

  // A target that gives up ends the decode, whatever the data.
  Target refusing(0x00, Target::Memory::kRefuse);
  KAMVISTA_REQUIRE(!picture::DecodeJpegMemory(data.get(), size, n, refusing));
  KAMVISTA_REQUIRE(refusing.calls() == 1 && refusing.size() == out);

  // The thumbnail limit keeps a picture over it from the target, and changes nothing below it.
  Target limited(0x00, Target::Memory::kExact);
  const bool limitedOk =
      picture::DecodeJpegMemory(data.get(), size, n, limited, picture::kMaxThumbnailPixels);
  const bool within =
      std::uint64_t{static_cast<std::uint32_t>(out.width)} * static_cast<std::uint32_t>(out.height) <=
      picture::kMaxThumbnailPixels;
  KAMVISTA_REQUIRE(limited.calls() == (within ? 1 : 0));
  KAMVISTA_REQUIRE(limitedOk == (within && ok));

  if (!ok) return 0;
  KAMVISTA_REQUIRE(zeros.allocated() && ones.allocated());
  // Every pixel byte was written, the same way in both decodes; the row padding is not the decoder's.
  const std::size_t used = 3 * static_cast<std::size_t>(out.width);
  for (int y = 0; y < out.height; ++y) {
    KAMVISTA_REQUIRE(std::memcmp(zeros.row(y), ones.row(y), used) == 0);
  }
  // One component is grey, whatever libjpeg makes of the rest of the header.
  if (frame && frame->components == 1) {
    for (int y = 0; y < out.height; ++y) {
      const std::uint8_t* p = zeros.row(y);
      for (int x = 0; x < out.width; ++x, p += 3) KAMVISTA_REQUIRE(p[0] == p[1] && p[1] == p[2]);
    }
  }

  // Turned, the picture is the one decoded as stored, moved, byte for byte, whichever way the decoder
  // takes to turn it (a colour photo on its side is converted on its way into place, anything else
  // turned after the library's conversion). Into exact memory, so that a write past the upright rows
  // is AddressSanitizer's to report.
  const auto orientation = static_cast<picture::Orientation>(2 + (input[0] / 8) % 7);
  Target turned(0x00, Target::Memory::kExact);
  const bool turnedOk =
      picture::DecodeJpegMemory(data.get(), size, n, turned, picture::kAnyPixelCount, orientation);
  KAMVISTA_REQUIRE(turned.calls() == 1);
  const picture::PixelSize stored{out.width, out.height};
  const picture::PixelSize upright = picture::TurnedSize(stored, orientation);
  KAMVISTA_REQUIRE(turned.size().width == upright.width && turned.size().height == upright.height);
  if (!turned.allocated()) return 0;  // over the budget as its rows are padded
  KAMVISTA_REQUIRE(turnedOk);
  for (int y = 0; y < out.height; ++y) {
    const std::uint8_t* from = zeros.row(out.height - 1 - y);
    for (int x = 0; x < out.width; ++x, from += 3) {
      const picture::PixelPoint at = picture::TurnedPoint({x, y}, stored, orientation);
      KAMVISTA_REQUIRE(std::memcmp(from, turned.row(upright.height - 1 - at.y) + 3 * at.x, 3) == 0);
    }
  }
  return 0;
}
