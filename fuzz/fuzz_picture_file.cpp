// libFuzzer target over picture::DecodeHeifFile (built as kamvista-fuzz-heif-decode) or
// picture::DecodeWebpFile (KAMVISTA_FUZZ_WEBP, kamvista-fuzz-webp-decode). The input's first byte
// picks the reduction request n (1..8) and, for HEIF, the thumbnail or the primary picture; the rest
// is the file, written to a file of this process's own, since the decoders take paths. Our code is
// built with the sanitizers; libheif and libwebp are the system's, uninstrumented. The checks catch
// what the sanitizers cannot: a target asked twice or for a stride that does not follow from the
// width, a picture past the pixel bound reaching the target, success without one, a refusal ignored,
// pixel bytes left unwritten (they keep their poison in every decode).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/require.h"

#ifdef KAMVISTA_FUZZ_WEBP
#include "picture/webp_decode.h"
#else
#include "picture/heif_decode.h"
#endif

namespace {

// Small, so that the fuzzer's memory limit is never what ends an input: 1024 x 1024.
constexpr std::uint64_t kPixelBound = 1024 * 1024;

class Target final : public picture::PixelTarget {
 public:
  Target(std::uint8_t poison, bool refuse) : poison_(poison), refuse_(refuse) {}
  std::uint8_t* Allocate(int width, int height, std::size_t stride) override {
    KAMVISTA_REQUIRE(++calls == 1);
    KAMVISTA_REQUIRE(width >= 1 && height >= 1);
    KAMVISTA_REQUIRE(stride == picture::StrideOf(width));
    KAMVISTA_REQUIRE(static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= kPixelBound);
    this->width = width;
    this->height = height;
    this->stride = stride;
    if (refuse_) return nullptr;
    pixels.assign(stride * static_cast<std::size_t>(height), poison_);
    return pixels.data();
  }
  int calls = 0, width = 0, height = 0;
  std::size_t stride = 0;
  std::vector<std::uint8_t> pixels;

 private:
  std::uint8_t poison_;
  bool refuse_;
};

const std::string& InputPath() {
  static const std::string path = "/tmp/kamvista-fuzz-picture-" + std::to_string(getpid());
  return path;
}

bool Decode(int choice, Target& target) {
  const int n = 1 + choice % 8;
#ifdef KAMVISTA_FUZZ_WEBP
  return picture::DecodeWebpFile(InputPath().c_str(), n, target, kPixelBound, 0x123456);
#else
  const auto which = choice & 8 ? picture::HeifImage::kThumbnail : picture::HeifImage::kPrimary;
  return picture::DecodeHeifFile(InputPath().c_str(), which, n, target, kPixelBound, 0x123456);
#endif
}

}  // namespace

// libheif 1.15's dav1d decoder leaks the data it handed dav1d when dav1d refuses it (an AV1 item of
// no bytes): inside the libraries, which our code cannot free. Our own allocations stay checked.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdav1d.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
  if (size == 0) return 0;
  {
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    KAMVISTA_REQUIRE(file);
    KAMVISTA_REQUIRE(std::fwrite(input + 1, 1, size - 1, file) == size - 1);
    std::fclose(file);
  }
  Target zeros(0x00, false), ones(0xFF, false);
  const bool ok = Decode(input[0], zeros);
  KAMVISTA_REQUIRE(Decode(input[0], ones) == ok);
  KAMVISTA_REQUIRE(zeros.calls == ones.calls);
  if (zeros.calls == 0) {
    KAMVISTA_REQUIRE(!ok);
    return 0;
  }
  KAMVISTA_REQUIRE(zeros.width == ones.width && zeros.height == ones.height);
  Target refusing(0x00, true);
  KAMVISTA_REQUIRE(!Decode(input[0], refusing));
#ifdef KAMVISTA_FUZZ_WEBP
  // libwebp scales to the size the headers declare.
  const auto declared = picture::WebpFileSize(InputPath().c_str());
  KAMVISTA_REQUIRE(declared);
  const auto reduced = picture::ReducedSize(declared->width, declared->height, 1 + input[0] % 8);
  KAMVISTA_REQUIRE(zeros.width == reduced.width && zeros.height == reduced.height);
#endif
  if (!ok) return 0;
  // libde265 leaves the parts of a picture that damaged data does not reach as its memory held them,
  // so decodes of one damaged file may differ anywhere. A byte we left unwritten keeps its poison in
  // every decode: two more, poisoned alike, and a byte that shows 00 in both zero-poisoned decodes and
  // FF in both others is one: the library, which never sees our memory, would have to give 00 twice
  // and FF twice.
  Target zerosAgain(0x00, false), onesAgain(0xFF, false);
  KAMVISTA_REQUIRE(Decode(input[0], zerosAgain) && Decode(input[0], onesAgain));
  for (int y = 0; y < zeros.height; ++y) {
    for (std::size_t i = zeros.stride * y, end = i + 3 * static_cast<std::size_t>(zeros.width); i < end; ++i) {
      KAMVISTA_REQUIRE(!(zeros.pixels[i] == 0x00 && zerosAgain.pixels[i] == 0x00 && ones.pixels[i] == 0xFF &&
                         onesAgain.pixels[i] == 0xFF));
    }
  }
  return 0;
}
