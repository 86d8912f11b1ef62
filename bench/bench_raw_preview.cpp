// What showing a raw file's largest JPEG preview costs beyond decoding that JPEG: a DNG laid out as
// cameras and converters write one (a small thumbnail in IFD0, the sensor data and a camera-sized
// preview in sub-IFDs) has its previews found and the largest decoded through its span of the file,
// as the enlarged window does, against the same JPEG decoded from a file of its own.
//
// The two sides run in rounds (bench/paired_rounds.h) on one CPU, each into its own output buffer,
// touched before the first round; both files are in the page cache after the first decodes.
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/buffer_target.h"
#include "bench/camera_picture.h"
#include "bench/paired_rounds.h"
#include "bench/temp_photo.h"
#include "fixture/raw_builder.h"
#include "picture/jpeg_decode.h"
#include "shown_picture/shown_picture.h"

namespace {

using fixture::Bytes;
using fixture::RawLong;
using fixture::StripPreview;

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kQuality = 90;
constexpr int kReductions[] = {1, 2, 4, 8};
constexpr double kTarget = 1.05;
// 16-bit samples of a 24-megapixel sensor, as a DNG stores them uncompressed.
constexpr std::size_t kSensorBytes = std::size_t{kWidth} * kHeight * 2;

// Noise: what sensor data looks like to anything that walks past it.
Bytes SensorData() {
  Bytes data(kSensorBytes);
  std::uint32_t state = 7;
  for (std::uint8_t& byte : data) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return data;
}

std::vector<fixture::RawEntry> Ifd(std::uint32_t subfileType, int block, std::uint16_t compression,
                                   bool subIfds = false) {
  std::vector<fixture::RawEntry> ifd = {RawLong(0x00FE, subfileType)};
  for (const fixture::RawEntry& e : StripPreview(block, compression)) ifd.push_back(e);
  if (subIfds) ifd.push_back(fixture::SubIfds());
  return ifd;
}

// IFD0 holds the thumbnail; its sub-IFDs the sensor data and then the preview, the largest of the file.
fixture::RawTiffFile Dng(const Bytes& thumbnail, const Bytes& preview) {
  return fixture::BuildRawTiff({fixture::ByteOrder::kIntel,
                                42,
                                {Ifd(1, 0, 7, true)},
                                {Ifd(0, 1, 1), Ifd(1, 2, 7)},
                                {thumbnail, SensorData(), preview}});
}

std::size_t OutputBytes(int n) {
  const picture::PixelSize size = picture::ReducedSize(kWidth, kHeight, n);
  return picture::StrideOf(size.width) * static_cast<std::size_t>(size.height);
}

// What the enlarged window does with a raw file: find its previews, decode the largest in its span.
bool DecodeLargestPreview(const std::string& path, int n, picture::PixelTarget& target) {
  const std::vector<RawPreview> previews = RawPreviewsOf(path);
  const RawPreview* largest = LargestPreview(previews);
  return largest != nullptr && picture::DecodeJpegFile(path.c_str(), n, target, picture::Orientation::kNormal,
                                                       {largest->offset, largest->length});
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = bench::RoundsFromArguments(argc, argv, "kamvista_bench_raw_preview", 15);
  if (rounds == 0) return 2;

  try {
    const Bytes preview = fixture::EncodeJpeg(bench::CameraLikePicture(kWidth, kHeight, kQuality));
    const Bytes thumbnail = fixture::EncodeJpeg(bench::CameraLikePicture(256, 171, kQuality));
    const fixture::RawTiffFile dng = Dng(thumbnail, preview);
    const TempPhoto rawFile(dng.bytes, "kamvista-raw-preview");
    const TempPhoto jpegFile(preview, "kamvista-raw-preview-extracted");

    // The comparison holds only if the raw side finds this very preview.
    const std::vector<RawPreview> previews = RawPreviewsOf(rawFile.path());
    const RawPreview* largest = LargestPreview(previews);
    if (largest == nullptr || largest->offset != dng.blockOffset[2] || largest->length != preview.size()) {
      std::printf("the largest preview found is not the one the file was built with\n");
      return 1;
    }
    std::printf(
        "raw file: a DNG of %zu bytes, %zu previews; the largest %dx%d, %zu bytes at offset %zu; %d rounds\n",
        dng.bytes.size(), previews.size(), largest->width, largest->height, preview.size(),
        dng.blockOffset[2], rounds);

    bool allMet = true;
    std::printf(
        "\nraw file's largest preview (found, then decoded in its span) / the same JPEG as a file:\n");
    bench::PrintSideHead("JPEG");
    for (int n : kReductions) {
      bench::OutputBuffer fromRaw(OutputBytes(n));
      bench::OutputBuffer fromJpeg(OutputBytes(n));
      const std::vector<bench::Side> sides = {
          {"JPEG file",
           [&, n] { return picture::DecodeJpegFile(jpegFile.path().c_str(), n, fromJpeg.target); }},
          {"raw file", [&, n] { return DecodeLargestPreview(rawFile.path(), n, fromRaw.target); }},
      };
      for (const bench::Side& side : sides) {
        if (!side.run()) throw std::runtime_error(side.name + " failed");
      }
      if (std::memcmp(fromRaw.memory.get(), fromJpeg.memory.get(), OutputBytes(n)) != 0) {
        std::printf("n=%d: the two decodes differ; the comparison would be unfair\n", n);
        return 1;
      }
      const std::vector<bench::SideFigures> figures = bench::TimeRounds(sides, rounds);
      allMet = bench::PrintSide("n=" + std::to_string(n), figures[1], figures[0], kTarget) && allMet;
    }
    std::printf("\nraw preview at every reduction, target " KAMVISTA_BENCH_LESS_OR_EQUAL " %.2f: %s\n",
                kTarget, allMet ? "met" : "MISSED");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kamvista_bench_raw_preview: %s\n", e.what());
    return 1;
  }
  return 0;
}
