#include "exif/raw_previews.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "fixture/isobmff_builder.h"
#include "fixture/jpeg_writer.h"
#include "fixture/raw_builder.h"
#include "picture/jpeg_decode.h"
#include "tests/native/temp_path.h"

namespace {

using fixture::BlockBytes;
using fixture::ByteOrder;
using fixture::Bytes;
using fixture::InterchangePreview;
using fixture::RawEntry;
using fixture::RawLong;
using fixture::RawShort;
using fixture::RawTiff;
using fixture::StripPreview;

Bytes Picture(int width, int height) {
  fixture::JpegPicture p = fixture::Quadrants(width, height);
  p.jfif = false;
  return fixture::EncodeJpeg(p);
}

// Sensor data compressed as lossless JPEG (SOF3), as DNG and CR2 store it: a JPEG by its markers that
// the decoder cannot take.
Bytes LosslessJpeg() {
  Bytes b = {0xFF, 0xD8};
  const Bytes dht = fixture::Segment(0xC4, Bytes(29, 0));
  b.insert(b.end(), dht.begin(), dht.end());
  const Bytes sof = fixture::Segment(0xC3, {14, 0, 16, 0, 16, 1, 1, 0x11, 0});
  b.insert(b.end(), sof.begin(), sof.end());
  const Bytes sos = fixture::Segment(0xDA, {1, 1, 0, 1, 0, 0});
  b.insert(b.end(), sos.begin(), sos.end());
  b.resize(b.size() + 200, 0x55);
  b.push_back(0xFF), b.push_back(0xD9);
  return b;
}

std::vector<RawPreview> Find(const Bytes& file) {
  MemorySource source(file.data(), file.size());
  return FindRawPreviews(source);
}

struct Expected {
  std::size_t offset;
  std::size_t length;
  int width, height;
};

void ExpectPreviews(const std::vector<RawPreview>& found, const std::vector<Expected>& expected) {
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(found[i].offset, expected[i].offset);
    EXPECT_EQ(found[i].length, expected[i].length);
    EXPECT_EQ(found[i].width, expected[i].width);
    EXPECT_EQ(found[i].height, expected[i].height);
  }
}

std::vector<RawEntry> Joined(std::vector<RawEntry> a, const std::vector<RawEntry>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each format as its cameras lay out their previews, in the byte order they write; every JPEG
// preview is found with its frame's size, the sensor data is not, and the largest and smallest are
// the ones by pixels.
TEST(RawPreviews, EveryFormatsPreviewsAreFound) {
  const Bytes small = Picture(160, 120), middle = Picture(320, 212), large = Picture(640, 424);
  const Bytes sensor(300, 0x33);
  struct Case {
    const char* name;
    RawTiff raw;
    std::vector<int> previewBlocks;  // in the order they are found
  };
  const std::vector<RawEntry> make = {RawLong(0x010F, 0)};
  const Case cases[] = {
      {"DNG: the thumbnail in IFD0, the preview and the lossless sensor data in sub-IFDs",
       {ByteOrder::kIntel,
        42,
        {Joined({RawLong(0x00FE, 1), fixture::SubIfds()}, StripPreview(0, 7))},
        {Joined({RawLong(0x00FE, 0)}, StripPreview(1, 7)), Joined({RawLong(0x00FE, 1)}, StripPreview(2, 7))},
        {small, LosslessJpeg(), large}},
       {0, 2}},
      {"CR2: the preview as IFD0's strip, the thumbnail in IFD1, RGB in IFD2, lossless sensor data in IFD3",
       {ByteOrder::kIntel,
        42,
        {StripPreview(0, 6), InterchangePreview(1), StripPreview(2, 1), StripPreview(3, 6)},
        {},
        {large, small, sensor, LosslessJpeg()}},
       {0, 1}},
      {"NEF: the preview in a sub-IFD, the sensor data in another",
       {ByteOrder::kMotorola,
        42,
        {Joined({fixture::SubIfds()}, StripPreview(0, 1))},
        {InterchangePreview(1), StripPreview(2, 34713)},
        {sensor, middle, sensor}},
       {1}},
      {"ARW: the preview in IFD0, the thumbnail in IFD1",
       {ByteOrder::kIntel, 42, {InterchangePreview(0), InterchangePreview(1)}, {}, {middle, small}},
       {0, 1}},
      {"RW2: JpgFromRaw in IFD0",
       {ByteOrder::kIntel, 0x55, {{RawShort(0x0103, 34316), BlockBytes(0x002E, 0)}}, {}, {large}},
       {0}},
      {"ORF: the thumbnail in IFD1",
       {ByteOrder::kIntel, 0x4F52, {make, InterchangePreview(0)}, {}, {small}},
       {0}},
      {"PEF: the preview in IFD0, big-endian",
       {ByteOrder::kMotorola, 42, {InterchangePreview(0)}, {}, {middle}},
       {0}},
  };
  const std::pair<int, int> sizes[] = {{160, 120}, {320, 212}, {640, 424}};
  const auto sizeOf = [&](const Bytes& b) {
    return &b == &small ? sizes[0] : &b == &middle ? sizes[1] : sizes[2];
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fixture::RawTiffFile file = fixture::BuildRawTiff(c.raw);
    std::vector<Expected> expected;
    for (int block : c.previewBlocks) {
      const Bytes& jpeg = c.raw.blocks[block];
      const Bytes* named = jpeg == small ? &small : jpeg == middle ? &middle : &large;
      const auto [w, h] = sizeOf(*named);
      expected.push_back({file.blockOffset[block], jpeg.size(), w, h});
    }
    const std::vector<RawPreview> found = Find(file.bytes);
    ExpectPreviews(found, expected);
    if (found.empty()) continue;
    int most = 0, fewest = 1 << 30;
    for (const Expected& e : expected) most = std::max(most, e.width), fewest = std::min(fewest, e.width);
    EXPECT_EQ(LargestPreview(found)->width, most);
    EXPECT_EQ(SmallestPreview(found)->width, fewest);
  }

  const fixture::Cr3Pictures cr3 = fixture::Cr3WithPictures(fixture::Tiff().Build(), small, large);
  ExpectPreviews(Find(cr3.bytes), {{cr3.thumbnailOffset, small.size(), 160, 120},
                                   {cr3.previewOffset, large.size(), 640, 424}});
  const fixture::RafFile raf = fixture::RafAround(fixture::JpegWithApp1(
      fixture::Tiff().Ifd0({fixture::Short(0x0112, 6)}), Bytes(middle.begin() + 2, middle.end())));
  const std::vector<RawPreview> rafFound = Find(raf.bytes);
  ASSERT_EQ(rafFound.size(), 1u);
  EXPECT_EQ(rafFound[0].offset, raf.previewOffset);
  EXPECT_EQ(rafFound[0].width, 320);

  // Files of other kinds have none, whatever they hold.
  EXPECT_TRUE(Find(large).empty());
  EXPECT_TRUE(Find(fixture::Tiff().Ifd0({fixture::Short(0x0112, 1)}).Build()).empty());
  EXPECT_TRUE(Find({}).empty());
}

// Offsets and lengths are file data: a preview is kept only when it lies wholly inside the file and
// its bytes are a JPEG the decoder takes; IFDs that point at each other are each walked once.
TEST(RawPreviews, MalformedPlacesAreDropped) {
  const Bytes good = Picture(160, 120), other = Picture(96, 64);
  struct Case {
    const char* name;
    std::function<Bytes()> file;
    std::vector<int> widths;  // of the previews found
  };
  const auto arw = [&](std::vector<std::vector<RawEntry>> chain, std::vector<Bytes> blocks) {
    return fixture::BuildRawTiff({ByteOrder::kIntel, 42, std::move(chain), {}, std::move(blocks)}).bytes;
  };
  const auto interchange = [](std::uint32_t offset, std::uint32_t length) {
    return std::vector<RawEntry>{RawLong(0x0201, offset), RawLong(0x0202, length)};
  };
  const Case cases[] = {
      {"both good",
       [&] {
         return arw({InterchangePreview(0), InterchangePreview(1)}, {good, other});
       },
       {160, 96}},
      {"offset past the end",
       [&] {
         return arw({interchange(0x7FFFFFF0, 500), InterchangePreview(0)}, {other});
       },
       {96}},
      {"length past the end",
       [&] {
         return arw({interchange(8, 0xFFFFFFF0), InterchangePreview(0)}, {other});
       },
       {96}},
      {"offset and length that wrap 32 bits", [&] { return arw({interchange(0xFFFFFF00, 0x200)}, {}); }, {}},
      {"length 0",
       [&] {
         return arw({interchange(8, 0), InterchangePreview(0)}, {good});
       },
       {160}},
      {"cut inside the second preview",
       [&] {
         Bytes b = arw({InterchangePreview(0), InterchangePreview(1)}, {good, other});
         b.resize(b.size() - other.size() / 2);
         return b;
       },
       {160}},
      {"not a JPEG",
       [&] {
         return arw({InterchangePreview(0), InterchangePreview(1)}, {fixture::FakeJpeg(400), good});
       },
       {160}},
      {"12-bit samples",
       [&] {
         Bytes twelve = good;
         for (std::size_t i = 2; i + 4 < twelve.size(); ++i) {
           if (twelve[i] == 0xFF && twelve[i + 1] == 0xC0) {
             twelve[i + 4] = 12;
             break;
           }
         }
         return arw({InterchangePreview(0), InterchangePreview(1)}, {twelve, other});
       },
       {96}},
      {"lossless sensor data", [&] { return arw({StripPreview(0, 7)}, {LosslessJpeg()}); }, {}},
      {"the same preview twice",
       [&] {
         return arw({InterchangePreview(0), Joined(StripPreview(0, 6), InterchangePreview(0))}, {good});
       },
       {160}},
      {"IFD0 chained after IFD1",
       [&] {
         Bytes b = arw({InterchangePreview(0), InterchangePreview(1)}, {good, other});
         // IFD1's next-IFD field, after its two entries, points back at IFD0 (offset 8).
         const std::size_t ifd1 = 8 + 2 + 12 * 2 + 4;
         const std::size_t next = ifd1 + 2 + 12 * 2;
         b[next] = 8, b[next + 1] = b[next + 2] = b[next + 3] = 0;
         return b;
       },
       {160, 96}},
      {"a sub-IFD that is IFD0",
       [&] {
         return fixture::BuildRawTiff({ByteOrder::kIntel,
                                       42,
                                       {Joined({fixture::SubIfds()}, InterchangePreview(0))},
                                       {InterchangePreview(0)},
                                       {good}})
             .bytes;
       },
       {160}},
      {"an entry count past the end",
       [&] {
         Bytes b = arw({InterchangePreview(0)}, {good});
         b[8] = 0xFF, b[9] = 0xFF;
         return b;
       },
       {160}},
      {"a header alone", [&] { return Bytes{'I', 'I', 42, 0, 8, 0, 0, 0}; }, {}},
      {"BigTIFF", [&] { return Bytes{'I', 'I', 43, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = c.file();
    const std::vector<RawPreview> found = Find(file);
    ASSERT_EQ(found.size(), c.widths.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].width, c.widths[i]);
      EXPECT_LE(found[i].offset + found[i].length, file.size());
    }
  }
}

TEST(RawPreviews, MalformedCr3AndRafBoxesAreDropped) {
  const Bytes good = Picture(160, 120);
  const fixture::Cr3Pictures cr3 = fixture::Cr3WithPictures(fixture::Tiff().Build(), good, good);
  struct Case {
    const char* name;
    std::size_t lengthAt;  // the JPEG length field to write
    std::uint32_t length;
    std::size_t found;
  };
  const Case cases[] = {
      {"the thumbnail longer than its box", cr3.thumbnailOffset - 8, 0x00100000, 1},
      {"the preview longer than its box", cr3.previewOffset - 4, static_cast<std::uint32_t>(good.size() + 1),
       1},
      {"the preview of no bytes", cr3.previewOffset - 4, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b = cr3.bytes;
    for (int i = 0; i < 4; ++i) b[c.lengthAt + i] = static_cast<std::uint8_t>(c.length >> (24 - 8 * i));
    EXPECT_EQ(Find(b).size(), c.found);
  }
  Bytes cut = cr3.bytes;
  cut.resize(cr3.previewOffset + 10);
  EXPECT_EQ(Find(cut).size(), 1u) << "the thumbnail stays when the preview is cut";

  fixture::RafFile raf = fixture::RafAround(good);
  raf.bytes[84] = 0x7F;  // the preview's offset, far past the end
  EXPECT_TRUE(Find(raf.bytes).empty());
}

// What the enlarged window does with a raw file: the largest preview's span goes through the JPEG
// decoder from the file.
TEST(RawPreviews, TheLargestDecodesFromItsSpan) {
  const Bytes small = Picture(160, 120), large = Picture(640, 424);
  const fixture::RawTiffFile raw = fixture::BuildRawTiff(
      {ByteOrder::kIntel, 42, {InterchangePreview(0), InterchangePreview(1)}, {}, {small, large}});
  const std::string path = nativetest::TempPath("preview.arw");
  fixture::WriteFile(path, raw.bytes);
  const std::vector<RawPreview> found = Find(raw.bytes);
  const RawPreview* largest = LargestPreview(found);
  ASSERT_NE(largest, nullptr);
  struct Target : picture::PixelTarget {
    std::uint8_t* Allocate(int w, int h, std::size_t stride) override {
      width = w, height = h;
      pixels.resize(stride * static_cast<std::size_t>(h));
      return pixels.data();
    }
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
  } target;
  ASSERT_TRUE(picture::DecodeJpegFile(path.c_str(), 2, target, picture::Orientation::kTurn90,
                                      {largest->offset, largest->length}));
  EXPECT_EQ(target.width, 212);
  EXPECT_EQ(target.height, 320);
  std::remove(path.c_str());
}

}  // namespace
