// How long DecodeHeifFile takes for a camera-sized HEIC, next to libheif alone decoding the same file
// into its own interleaved RGB: what our side adds (our reader over the C runtime, the item count
// read first, the rows written bottom-up as BGR into the caller's memory) over the library's work.
// The two decode in pairs, back to back in alternating order, and the ratio is taken within each
// pair; the median over the pairs is printed with the target.
//
//     kamvista_bench_heif_decode [--pairs N]
#include <libheif/heif.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "bench/temp_photo.h"
#include "bench/timing.h"
#include "fixture/heif_writer.h"
#include "picture/heif_decode.h"

namespace {

constexpr int kWidth = 4032;  // a phone's 12 megapixels
constexpr int kHeight = 3024;
constexpr double kTarget = 1.10;

// Shading, texture and noise, as a photo has: a flat picture would make the HEVC decode look cheap
// next to the conversion that follows it.
fixture::RgbaPicture PhotoLike() {
  fixture::RgbaPicture p{kWidth, kHeight, {}};
  p.pixels.reserve(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double shade = 128 + 60 * std::sin(x * 0.003 + 2 * std::sin(y * 0.002));
      const double texture = 30 * std::sin(x * 0.21) * std::sin(y * 0.17 + 4 * std::sin(x * 0.01));
      const unsigned noise = (static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u) % 17;
      auto c = [&](double tint) {
        const double v = shade + texture + tint + noise - 8;
        return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
      };
      p.pixels.push_back({c(20), c(0), c(-25), 255});
    }
  }
  return p;
}

class BufferTarget final : public picture::PixelTarget {
 public:
  std::uint8_t* Allocate(int width, int height, std::size_t stride) override {
    const std::size_t size = stride * static_cast<std::size_t>(height);
    if (pixels.size() != size) pixels.assign(size, 0);  // once: both sides reuse their memory
    return pixels.data();
  }
  std::vector<std::uint8_t> pixels;
};

bool Ours(const std::string& path, BufferTarget& target) {
  return picture::DecodeHeifFile(path.c_str(), picture::HeifImage::kPrimary, 1, target);
}

// libheif by itself: its own file reading, the primary picture decoded to interleaved RGB.
bool Theirs(const std::string& path) {
  heif_context* context = heif_context_alloc();
  bool ok = heif_context_read_from_file(context, path.c_str(), nullptr).code == heif_error_Ok;
  heif_image_handle* handle = nullptr;
  ok = ok && heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok;
  heif_image* image = nullptr;
  ok = ok && heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code ==
                 heif_error_Ok;
  if (image) heif_image_release(image);
  if (handle) heif_image_handle_release(handle);
  heif_context_free(context);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int pairs = 15;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--pairs") == 0 && i + 1 < argc) {
      pairs = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--pairs N]\n", argv[0]);
      return 2;
    }
  }
  try {
    fixture::HeifPicture heif{PhotoLike()};
    heif.fastEncoder = true;
    const TempPhoto photo(fixture::EncodeHeif(heif), "kamvista-bench-heif");
    BufferTarget target;
    if (!Ours(photo.path(), target) || !Theirs(photo.path())) throw std::runtime_error("a decode failed");
    std::vector<double> ours, theirs, ratios;
    for (int i = 0; i < pairs; ++i) {
      double a = 0, b = 0;
      for (int side = 0; side < 2; ++side) {
        const bool oursNow = (side == 0) == (i % 2 == 0);
        const auto start = bench::Clock::now();
        if (oursNow ? !Ours(photo.path(), target) : !Theirs(photo.path())) throw std::runtime_error("a decode failed");
        (oursNow ? a : b) = bench::Seconds(start);
      }
      ours.push_back(a);
      theirs.push_back(b);
      ratios.push_back(a / b);
    }
    const double ratio = bench::Median(ratios);
    std::printf("HEIC decode, %d x %d, %d pairs (medians)\n", kWidth, kHeight, pairs);
    std::printf("  DecodeHeifFile to bottom-up BGR    %8.1f ms\n", bench::Median(ours) * 1000);
    std::printf("  libheif alone to interleaved RGB   %8.1f ms\n", bench::Median(theirs) * 1000);
    std::printf("  ratio %.3f (target <= %.2f): %s\n", ratio, kTarget, ratio <= kTarget ? "met" : "MISSED");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kamvista_bench_heif_decode: %s\n", e.what());
    return 1;
  }
  return 0;
}
