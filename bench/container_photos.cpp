#include "bench/container_photos.h"

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fixture/camera_exif.h"
#include "fixture/chunk_builder.h"
#include "fixture/isobmff_builder.h"

namespace bench {
namespace {

using fixture::ByteOrder;
using fixture::Bytes;

constexpr std::uint64_t kMiB = 1 << 20;

std::string Named(const char* pattern, int i) {
  char name[32];
  std::snprintf(name, sizeof name, pattern, i + 1);
  return name;
}

// A phone's HEIC holds no thumbnail in its EXIF (the preview is an image item of its own) and a
// maker note of a kilobyte or two.
fixture::CameraShot PhoneShot(int i) {
  fixture::CameraShot shot;
  shot.order = ByteOrder::kMotorola;
  shot.description = "";
  shot.make = "Apple";
  shot.model = i % 2 ? "iPhone 12 Pro" : "iPhone 14";
  shot.software = "16.5";
  shot.dateTime = "2023:05:0" + std::to_string(1 + i % 9) + " 12:34:56";
  shot.exposureDenominator = 60 + static_cast<std::uint32_t>(i % 9) * 40;
  shot.fNumberTenths = i % 2 ? 16 : 18;
  shot.iso = static_cast<std::uint16_t>(32 << (i % 4));
  shot.flash = i % 7 == 0 ? 0x19 : 0x10;
  shot.focalLengthTenths = i % 2 ? 42 : 57;
  shot.focalLength35mm = 26;
  shot.width = 4032;
  shot.height = 3024;
  shot.makerNoteSize = 1024 + static_cast<std::size_t>(i % 4) * 256;
  return shot;
}

// Raw formats built on TIFF, each with its byte order and the magic number of its header.
struct RawKind {
  const char* name;
  ByteOrder order;
  std::uint16_t magic;
  const char* model;
  bool dng;
  bool thumbnailInIfd1;  // RW2 keeps its only preview, with the EXIF, in an embedded JPEG instead
};
constexpr RawKind kRawKinds[] = {
    {"IMG_%04d.DNG", ByteOrder::kIntel, 42, "SAKURA R-7", true, true},
    {"DSC_%04d.NEF", ByteOrder::kMotorola, 42, "SAKURA D-810", false, true},
    {"DSC%05d.ARW", ByteOrder::kIntel, 42, "SAKURA A-7", false, true},
    {"IMGP%04d.PEF", ByteOrder::kMotorola, 42, "SAKURA K-3", false, true},
    {"P%07d.ORF", ByteOrder::kIntel, 0x4F52, "SAKURA E-M1", false, true},
    {"P%07d.RW2", ByteOrder::kIntel, 0x0055, "SAKURA G-9", false, false},
};

// TIFF and DNG tags of a raw file's main image, which no EXIF listing needs beyond their lines.
constexpr std::uint16_t kNewSubfileType = 0x00FE;
constexpr std::uint16_t kImageLength = 0x0101;
constexpr std::uint16_t kPhotometricInterpretation = 0x0106;
constexpr std::uint16_t kStripOffsets = 0x0111;
constexpr std::uint16_t kSamplesPerPixel = 0x0115;
constexpr std::uint16_t kRowsPerStrip = 0x0116;
constexpr std::uint16_t kStripByteCounts = 0x0117;
constexpr std::uint16_t kPlanarConfiguration = 0x011C;
constexpr std::uint16_t kCfaRepeatPatternDim = 0x828D;
constexpr std::uint16_t kCfaPattern = 0x828E;
constexpr std::uint16_t kDngVersion = 0xC612;
constexpr std::uint16_t kDngBackwardVersion = 0xC613;
constexpr std::uint16_t kUniqueCameraModel = 0xC614;
constexpr std::uint16_t kWhiteLevel = 0xC61D;
constexpr std::uint16_t kColorMatrix1 = 0xC621;
constexpr std::uint16_t kAsShotNeutral = 0xC628;
constexpr std::uint16_t kCalibrationIlluminant1 = 0xC65A;
constexpr std::uint16_t kPhotometricCfa = 32803;
constexpr std::uint16_t kIlluminantD65 = 21;

fixture::Entry Bytes4(std::uint16_t tag, Bytes bytes) {
  fixture::Entry entry = fixture::Undefined(tag, std::move(bytes));
  entry.type = fixture::kByte;
  return entry;
}

struct Sensor {
  std::uint32_t width, height;
};
constexpr Sensor kSensors[] = {{3872, 2592}, {4000, 3000}, {4256, 2832}, {4496, 3000}, {4608, 3072}};
constexpr std::uint32_t kBytesPerSample = 2;

// The main image's entries: one strip of 16-bit samples under a Bayer filter, at `stripAt`.
std::vector<fixture::Entry> MainImage(const RawKind& kind, const Sensor& sensor, std::uint32_t stripAt) {
  std::vector<fixture::Entry> entries = {
      fixture::Long(kNewSubfileType, 0),
      fixture::Long(exif_tag::kImageWidth, sensor.width),
      fixture::Long(kImageLength, sensor.height),
      fixture::Short(exif_tag::kBitsPerSample, 16),
      fixture::Short(exif_tag::kCompression, 1),
      fixture::Short(kPhotometricInterpretation, kPhotometricCfa),
      fixture::Raw(kStripOffsets, fixture::kLong, 1, stripAt),
      fixture::Short(kSamplesPerPixel, 1),
      fixture::Long(kRowsPerStrip, sensor.height),
      fixture::Long(kStripByteCounts, sensor.width * sensor.height * kBytesPerSample),
      fixture::Short(kPlanarConfiguration, 1),
      fixture::Shorts(kCfaRepeatPatternDim, {2, 2}),
      Bytes4(kCfaPattern, {0, 1, 1, 2}),
  };
  if (kind.dng) {
    fixture::Entry matrix = fixture::Rationals(
        kColorMatrix1,
        {7888, 10000, static_cast<std::uint32_t>(-2136), 10000, static_cast<std::uint32_t>(-810), 10000,
         static_cast<std::uint32_t>(-4490), 10000, 12290, 10000, 2270, 10000,
         static_cast<std::uint32_t>(-820), 10000, 1960, 10000, 6700, 10000});
    matrix.type = fixture::kSRational;
    const std::vector<fixture::Entry> dng = {
        Bytes4(kDngVersion, {1, 4, 0, 0}),
        Bytes4(kDngBackwardVersion, {1, 1, 0, 0}),
        fixture::Ascii(kUniqueCameraModel, kind.model),
        fixture::Long(kWhiteLevel, 16383),
        matrix,
        fixture::Rationals(kAsShotNeutral, {4820, 10000, 10000, 10000, 6230, 10000}),
        fixture::Short(kCalibrationIlluminant1, kIlluminantD65),
    };
    entries.insert(entries.end(), dng.begin(), dng.end());
  }
  return entries;
}

// A raw camera's maker note runs to tens of kilobytes, and most keep a small JPEG thumbnail in IFD1
// beside the larger previews of the picture.
fixture::CameraShot RawShot(int i, const RawKind& kind) {
  fixture::CameraShot shot;
  shot.order = kind.order;
  shot.model = kind.model;
  if (kind.thumbnailInIfd1)
    shot.thumbnail = fixture::FakeJpeg(6 * 1024 + static_cast<std::size_t>(i % 3) * 3 * 1024);
  shot.exposureDenominator = 125 + static_cast<std::uint32_t>(i % 8) * 125;
  shot.fNumberTenths = 40 + static_cast<std::uint32_t>(i % 5) * 8;
  shot.iso = static_cast<std::uint16_t>(100 << (i % 5));
  shot.focalLengthTenths = 240 + static_cast<std::uint32_t>(i % 6) * 100;
  shot.focalLength35mm = static_cast<std::uint16_t>(24 + (i % 6) * 10);
  shot.makerNoteSize = 8 * 1024 + static_cast<std::size_t>(i % 5) * 8 * 1024;
  return shot;
}

// Editors that save a camera photo as PNG keep its EXIF as it was, thumbnail and all.
fixture::CameraShot CompactCameraShot(int i) {
  fixture::CameraShot shot;
  shot.order = i % 2 ? ByteOrder::kMotorola : ByteOrder::kIntel;
  const std::size_t thumbnails[] = {0, 8 * 1024, 16 * 1024};
  if (thumbnails[i % 3] > 0) shot.thumbnail = fixture::FakeJpeg(thumbnails[i % 3]);
  shot.exposureDenominator = 30 + static_cast<std::uint32_t>(i % 7) * 50;
  shot.fNumberTenths = 28 + static_cast<std::uint32_t>(i % 4) * 7;
  shot.iso = static_cast<std::uint16_t>(100 << (i % 4));
  return shot;
}

// The CRC of an IDAT chunk of `length` zeros, which every full chunk of a picture of holes shares.
std::uint32_t ZeroIdatCrc(std::uint64_t length) {
  static std::map<std::uint64_t, std::uint32_t> known;
  const auto found = known.find(length);
  if (found != known.end()) return found->second;
  const Bytes chunk = fixture::PngChunk("IDAT", Bytes(static_cast<std::size_t>(length), 0));
  std::uint32_t crc = 0;
  for (std::size_t i = chunk.size() - 4; i < chunk.size(); ++i) crc = crc << 8 | chunk[i];
  return known[length] = crc;
}

}  // namespace

ContainerPhoto PhoneHeic(int i) {
  const Bytes tiff = fixture::CameraExif(PhoneShot(i)).Build();
  fixture::HeifLayout layout;
  layout.compatibleBrands = {"mif1", "MiHE", "MiPr", "miaf", "MiHB", "heic"};
  layout.otherItems = 50;  // 48 tiles of 512 x 512, the grid they make up and the thumbnail
  layout.mdatLeadIn = 0;   // the Exif item first in mdat, the tiles after it
  layout.propertiesSize = 2400;
  const std::uint64_t size = 2 * kMiB + static_cast<std::uint64_t>(i % 11) * kMiB / 10;
  layout.mdatTail = size - fixture::HeifWithExif(tiff, layout).size;
  return {Named("IMG_%04d.HEIC", i), fixture::HeifWithExif(tiff, layout)};
}

ContainerPhoto CameraRaw(int i) {
  const RawKind& kind = kRawKinds[i % std::size(kRawKinds)];
  const Sensor& sensor = kSensors[(i / std::size(kRawKinds)) % std::size(kSensors)];
  fixture::CameraShot shot = RawShot(i, kind);
  // The strip follows the EXIF block, whose length does not depend on where the strip is.
  shot.mainImage = MainImage(kind, sensor, 0);
  const std::size_t blockSize = fixture::CameraExif(shot).Magic(kind.magic).Build().size();
  const std::uint32_t stripAt = static_cast<std::uint32_t>((blockSize + 15) / 16 * 16);
  shot.mainImage = MainImage(kind, sensor, stripAt);
  ContainerPhoto photo{Named(kind.name, i), {}};
  photo.file.pieces.emplace_back(0, fixture::CameraExif(shot).Magic(kind.magic).Build());
  photo.file.size = stripAt + std::uint64_t{sensor.width} * sensor.height * kBytesPerSample;
  photo.file.tiffLength = photo.file.size;
  return photo;
}

ContainerPhoto EditedPng(int i) {
  const fixture::CameraShot shot = CompactCameraShot(i);
  Bytes head = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  fixture::PutBigEndian(header, shot.width, 4);
  fixture::PutBigEndian(header, shot.height, 4);
  fixture::PutBytes(header, {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, adaptive filtering, not interlaced
  fixture::PutBytes(head, fixture::PngChunk("IHDR", header));
  fixture::PutBytes(head, fixture::PngChunk("sRGB", {0}));
  Bytes density;
  fixture::PutBigEndian(density, 2835, 4);  // 72 dpi in pixels per metre, both ways
  fixture::PutBigEndian(density, 2835, 4);
  density.push_back(1);
  fixture::PutBytes(head, fixture::PngChunk("pHYs", density));
  ContainerPhoto photo{Named("IMG_%04d.png", i), {}};
  const Bytes tiff = fixture::CameraExif(shot).Build();
  photo.file.tiffOffset = head.size() + 8;
  photo.file.tiffLength = tiff.size();
  fixture::PutBytes(head, fixture::PngChunk("eXIf", tiff));

  // The compressed picture in IDAT chunks as writers cut it: libpng 8 KiB each, Pillow 64 KiB, some
  // in one chunk. Only the chunks' headers and CRCs are written; their data are holes.
  const std::uint64_t picture = (2 + static_cast<std::uint64_t>((i / 3) % 4)) * kMiB;
  const std::uint64_t chunkSizes[] = {8 * 1024, 64 * 1024, picture};
  const std::uint64_t chunk = chunkSizes[i % 3];
  const std::uint64_t crc = ZeroIdatCrc(chunk);
  Bytes between = head;
  std::uint64_t at = 0;
  for (std::uint64_t done = 0; done < picture; done += chunk) {
    fixture::PutBigEndian(between, chunk, 4);
    fixture::PutText(between, "IDAT");
    photo.file.pieces.emplace_back(at, between);
    at += between.size() + chunk;
    between.clear();
    fixture::PutBigEndian(between, crc, 4);
  }
  fixture::PutBytes(between, fixture::PngChunk("IEND", {}));
  photo.file.pieces.emplace_back(at, between);
  photo.file.size = at + between.size();
  return photo;
}

}  // namespace bench
