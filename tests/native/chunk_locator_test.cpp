/*
 * Builds PNG and WebP files in memory, runs LocatePngExif or LocateWebpExif over them and checks
 * where the TIFF block lies or which fault ends the search. Sound files come from the fixture
 * builders in both byte orders, and the expected offset is the one the builder recorded. Failing
 * files come from the same builders and are then patched or cut as their row asks, so the rest of
 * the bytes stay well formed. The chunk-count tests splice empty chunks in ahead of the Exif
 * chunk.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "exif/png_locator.h"
#include "exif/webp_locator.h"
#include "fixture/chunk_builder.h"
#include "tests/native/locator_test_util.h"

namespace {

using fixture::ByteOrder;
using fixture::Bytes;
using locatortest::ExpectBlock;
using locatortest::ExpectFault;
using locatortest::Locate;
using locatortest::Located;
using locatortest::PutBigEndianAt;

// The identifier that precedes a TIFF block in a JPEG. Rows that put it in the chunk still expect
// the block to be the TIFF bytes alone.
const Bytes kJpegId = {'E', 'x', 'i', 'f', 0, 0};

// Where the chunk of `type` begins (its length field), found by walking a built PNG's chunks.
std::size_t PngChunkAt(const Bytes& png, const char* type) {
  // The walk starts past the 8-byte signature. A step is the data length plus 12 for the length,
  // type and CRC fields, so an empty chunk still moves it on.
  for (std::size_t at = 8; at + 8 <= png.size();) {
    if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
    at += 12 + (std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 | std::size_t{png[at + 2]} << 8 |
                png[at + 3]);
  }
  // This failure doesn't stop the test: the caller goes on with offset 0, so later failures in the
  // same row may only follow from this one.
  ADD_FAILURE() << "no chunk " << type;
  return 0;
}

TEST(PngLocator, FindsTheExifChunkBeforeOrAfterTheImage) {
  struct Row {
    const char* name;
    fixture::PngLayout layout;
  };
  const Row rows[] = {
      {"before IDAT", {false, 1, {}}},
      {"after IDAT", {true, 1, {}}},
      {"after many IDAT", {true, 500, {}}},
      {"with Exif\\0\\0", {false, 1, kJpegId}},
      {"after IDAT with Exif\\0\\0", {true, 3, kJpegId}},
  };
  for (const Row& row : rows) {
    for (ByteOrder order : locatortest::kBothOrders) {
      SCOPED_TRACE(std::string(row.name) + " " + locatortest::OrderName(order));
      const Bytes tiff = locatortest::SmallExif(order);
      const fixture::ContainerFile file = fixture::PngWithExif(tiff, row.layout);
      ExpectBlock(Locate(LocatePngExif, file.bytes), file.bytes, file.tiffOffset, tiff, tiff.size());
    }
  }
}

TEST(PngLocator, DamagedFilesEndInTheirFault) {
  struct Row {
    const char* name;
    fixture::PngLayout layout;
    std::function<void(Bytes&)> patch;
    LocatorFault fault;
  };
  // Makes a patch that changes only the length field, leaving data and CRC where they were, so the
  // walker looks for the next chunk `change` bytes away from its true start.
  const auto length = [](const char* type, std::int64_t change) {
    return [type, change](Bytes& b) {
      const std::size_t at = PngChunkAt(b, type);
      const std::uint32_t now = std::uint32_t{b[at]} << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
      PutBigEndianAt(b, at, static_cast<std::uint32_t>(now + change), 4);
    };
  };
  // The eXIf lengths that are off by one still fit inside the file, so their fault has to come
  // from what is read at the shifted start of the next chunk. The file cut after IDAT ends cleanly
  // between chunks but has no IEND, hence kTruncated and not kNoExif.
  const Row rows[] = {
      {"no eXIf",
       {},
       [](Bytes& b) { std::memcpy(&b[PngChunkAt(b, "eXIf") + 4], "tEXt", 4); },
       LocatorFault::kNoExif},
      {"an IEND before eXIf",
       {true, 1, {}},
       [](Bytes& b) {
         const std::size_t exif = PngChunkAt(b, "eXIf");
         std::memcpy(&b[exif + 4], "IEND", 4);
       },
       LocatorFault::kNoExif},
      {"a length of 2^31",
       {true, 1, {}},
       [](Bytes& b) { PutBigEndianAt(b, PngChunkAt(b, "IDAT"), 0x80000000, 4); },
       LocatorFault::kBadSize},
      // Three bytes on, the "type" holds the TIFF header's byte-order mark and 42 or 0: not letters.
      {"an IDAT three bytes longer than it is", {true, 1, {}}, length("IDAT", 3), LocatorFault::kBadSize},
      {"an eXIf one byte longer than it is", {}, length("eXIf", 1), LocatorFault::kBadSize},
      {"an eXIf one byte shorter than it is", {}, length("eXIf", -1), LocatorFault::kBadSize},
      {"cut inside IDAT before eXIf",
       {true, 1, {}},
       [](Bytes& b) { b.resize(PngChunkAt(b, "IDAT") + 100); },
       LocatorFault::kTruncated},
      {"cut after IDAT",
       {true, 1, {}},
       [](Bytes& b) { b.resize(PngChunkAt(b, "eXIf")); },
       LocatorFault::kTruncated},
      {"another signature", {}, [](Bytes& b) { b[1] = 'M'; }, LocatorFault::kNotContainer},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bytes file = fixture::PngWithExif(locatortest::SmallExif(ByteOrder::kIntel), row.layout).bytes;
    row.patch(file);
    ExpectFault(Locate(LocatePngExif, file), row.fault);
  }
}

// A file cut inside eXIf hands the walker what arrived, with the block's end past the file's.
TEST(PngLocator, ExifCutShortIsHandedOverWithItsEnd) {
  const Bytes tiff = locatortest::SmallExif(ByteOrder::kMotorola);
  fixture::ContainerFile file = fixture::PngWithExif(tiff);
  // Thirty bytes of the TIFF block remain, while the chunk's length field still states the full
  // size.
  file.bytes.resize(file.tiffOffset + 30);
  const Located found = Locate(LocatePngExif, file.bytes);
  ASSERT_TRUE(found.found());
  EXPECT_EQ(found.location.tiffOffset, file.tiffOffset);
  EXPECT_EQ(found.location.blockEnd, file.tiffOffset + tiff.size());
}

TEST(PngLocator, ChunkCountIsBounded) {
  const Bytes tiff = locatortest::SmallExif(ByteOrder::kIntel);
  fixture::ContainerFile file = fixture::PngWithExif(tiff, {true, 0, {}});
  const std::size_t exif = PngChunkAt(file.bytes, "eXIf");
  Bytes piled(file.bytes.begin(), file.bytes.begin() + static_cast<std::ptrdiff_t>(exif));
  const Bytes empty = fixture::PngChunk("IDAT", {});
  // These chunks alone use up the allowance and the file's own chunks come on top, so eXIf lies
  // past the limit. The chunks are well formed, which leaves their count as the only reason to
  // stop.
  for (std::uint32_t i = 0; i < png_limits::kMaxChunks; ++i)
    piled.insert(piled.end(), empty.begin(), empty.end());
  piled.insert(piled.end(), file.bytes.begin() + static_cast<std::ptrdiff_t>(exif), file.bytes.end());
  ExpectFault(Locate(LocatePngExif, piled), LocatorFault::kTooMany);
}

TEST(WebpLocator, FindsTheExifChunkOfAnExtendedFile) {
  struct Row {
    const char* name;
    fixture::WebpLayout layout;
  };
  const Row rows[] = {
      {"a still", {}},
      {"with Exif\\0\\0", {true, true, 0, kJpegId, true}},
      {"an animation", {true, true, 50, {}, true}},
      {"the EXIF flag left clear", {false, true, 0, {}, true}},
  };
  for (const Row& row : rows) {
    for (ByteOrder order : locatortest::kBothOrders) {
      SCOPED_TRACE(std::string(row.name) + " " + locatortest::OrderName(order));
      Bytes tiff = locatortest::SmallExif(order);
      tiff.push_back(0);  // odd sizes are padded; both kinds are met
      // The first pass has the extra zero byte and the second the original length, so one of them
      // is odd. The pop after the second pass cuts into the TIFF itself, which is harmless because
      // the next byte order builds a new one.
      for (int odd = 0; odd < 2; ++odd, tiff.pop_back()) {
        const fixture::ContainerFile file = fixture::WebpWithExif(tiff, row.layout);
        ExpectBlock(Locate(LocateWebpExif, file.bytes), file.bytes, file.tiffOffset, tiff, tiff.size());
      }
    }
  }
}

TEST(WebpLocator, FilesWithoutTheChunkOrDamagedEndInTheirFault) {
  struct Row {
    const char* name;
    fixture::WebpLayout layout;
    std::function<void(Bytes&)> patch;
    LocatorFault fault;
  };
  const auto keep = [](Bytes&) {};
  // Overwrites the little-endian RIFF size at bytes 4 to 7. It counts from byte 8, so it includes
  // the four bytes of "WEBP" and 3 is too small for any file.
  const auto riffSize = [](std::uint32_t size) {
    return [size](Bytes& b) {
      for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    };
  };
  // Byte 36 is the third byte of the size of the chunk at 30, so 0x7F there claims over 8 million
  // bytes. The size that ends before EXIF adds up to 332, which puts the RIFF end at byte 340: the
  // EXIF chunk is still in the file but no longer counts.
  const Row rows[] = {
      {"a simple file", {true, false, 0, {}, true}, keep, LocatorFault::kNoExif},
      {"no EXIF chunk", {true, true, 0, {}, false}, keep, LocatorFault::kNoExif},
      {"a chunk past the RIFF end", {}, [](Bytes& b) { b[12 + 18 + 4 + 2] = 0x7F; }, LocatorFault::kBadSize},
      {"a RIFF size below its header", {}, riffSize(3), LocatorFault::kBadSize},
      {"a RIFF size that ends before EXIF", {}, riffSize(4 + 18 + 8 + 302), LocatorFault::kNoExif},
      {"cut before EXIF", {}, [](Bytes& b) { b.resize(12 + 18 + 100); }, LocatorFault::kTruncated},
      {"not WEBP", {}, [](Bytes& b) { b[8] = 'A'; }, LocatorFault::kNotContainer},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bytes file = fixture::WebpWithExif(locatortest::SmallExif(ByteOrder::kIntel), row.layout).bytes;
    row.patch(file);
    ExpectFault(Locate(LocateWebpExif, file), row.fault);
  }
}

TEST(WebpLocator, ChunkCountIsBounded) {
  const fixture::ContainerFile file = fixture::WebpWithExif(locatortest::SmallExif(ByteOrder::kIntel));
  // The 12-byte RIFF header, then VP8X with its 8-byte chunk header and 10 bytes of data.
  constexpr std::size_t kAfterVp8x = 12 + 18;
  Bytes piled(file.bytes.begin(), file.bytes.begin() + kAfterVp8x);
  const Bytes empty = fixture::RiffChunk("JUNK", {});
  for (std::uint32_t i = 0; i < webp_limits::kMaxChunks; ++i)
    piled.insert(piled.end(), empty.begin(), empty.end());
  piled.insert(piled.end(), file.bytes.begin() + kAfterVp8x, file.bytes.end());
  // The RIFF size has to grow with the pile, or the chunks would run past the declared end and the
  // count would not be what stops the walk.
  const std::size_t riffSize = piled.size() - 8;
  for (int i = 0; i < 4; ++i) piled[4 + i] = static_cast<std::uint8_t>(riffSize >> (8 * i));
  ExpectFault(Locate(LocateWebpExif, piled), LocatorFault::kTooMany);
}

}  // namespace
