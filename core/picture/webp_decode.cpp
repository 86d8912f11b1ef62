#include "picture/webp_decode.h"

#include <webp/decode.h>

#include <memory>
#include <mutex>
#include <vector>

#include "exif/file_byte_source.h"
#include "picture/c_file.h"
#include "picture/rgb_rows.h"

namespace picture {
namespace {

// The headers that declare the size come first: RIFF, then VP8, VP8L or VP8X, each with the size in
// its first bytes, well inside the first block of this size.
constexpr std::size_t kBlockBytes = 64 * 1024;

// The first block of the file and what libwebp makes of its headers.
struct Head {
  std::vector<std::uint8_t> bytes;
  WebPBitstreamFeatures features;
};

std::optional<Head> ReadHead(std::FILE* file) {
  Head head;
  head.bytes.resize(kBlockBytes);
  head.bytes.resize(std::fread(head.bytes.data(), 1, head.bytes.size(), file));
  if (WebPGetFeatures(head.bytes.data(), head.bytes.size(), &head.features) != VP8_STATUS_OK) return std::nullopt;
  if (head.features.width <= 0 || head.features.height <= 0) return std::nullopt;
  return head;
}

}  // namespace

bool DecodeWebpFile(const char* path, int n, PixelTarget& target, std::uint64_t maxPixels,
                    std::uint32_t background) {
  // The file is let go of before the decode, which cannot stop once begun, and is open only while no
  // reader of a photo's table has it.
  std::unique_lock<std::mutex> opened(FileOpenLock());
  CFile file = OpenForReading(path);
  if (!file) return false;
  const auto head = ReadHead(file.get());
  if (!head || head->features.has_animation) return false;
  const int width = head->features.width, height = head->features.height;
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > maxPixels) return false;
  const auto bytes = ReadWhole(file.get(), kMaxPictureFileBytes);
  file.reset();
  opened.unlock();
  if (!bytes) return false;

  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return false;
  const PixelSize size = ReducedSize(width, height, n);
  if (size.width != width || size.height != height) {
    config.options.use_scaling = 1;
    config.options.scaled_width = size.width;
    config.options.scaled_height = size.height;
  }
  const std::size_t outStride = StrideOf(size.width);
  std::uint8_t* out = target.Allocate(size.width, size.height, outStride);
  if (!out) return false;

  config.output.is_external_memory = 1;
  if (!head->features.has_alpha) {
    // Straight into the target, top row last: libwebp takes a negative stride for bottom-up rows.
    config.output.colorspace = MODE_BGR;
    config.output.u.RGBA.rgba = out + (size.height - 1) * outStride;
    config.output.u.RGBA.stride = -static_cast<int>(outStride);
    config.output.u.RGBA.size = outStride * size.height;
    return WebPDecode(bytes->data(), bytes->size(), &config) == VP8_STATUS_OK;
  }
  // Alpha is composited afterwards, from rows of the reduced size.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size.width) * 4 * size.height);
  config.output.colorspace = MODE_RGBA;
  config.output.u.RGBA.rgba = rgba.data();
  config.output.u.RGBA.stride = size.width * 4;
  config.output.u.RGBA.size = rgba.size();
  if (WebPDecode(bytes->data(), bytes->size(), &config) != VP8_STATUS_OK) return false;
  WriteBgrRows({rgba.data(), size.width * 4, size.width, size.height, 4}, 1, background, out, outStride);
  return true;
}

std::optional<PixelSize> WebpFileSize(const char* path) {
  const CFile file = OpenForReading(path);
  if (!file) return std::nullopt;
  const auto head = ReadHead(file.get());
  if (!head) return std::nullopt;
  return PixelSize{head->features.width, head->features.height};
}

}  // namespace picture
