// The cleaner on PNG and WebP: the position goes from the EXIF chunk and the XMP packet, the metadata
// with --all, the image chunks stay byte for byte, and the CRCs, VP8X flags and the RIFF size are
// right for the chunks that changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cleaner/chunk_layout.h"
#include "cleaner/clean_photo.h"
#include "exif/exif_reader.h"
#include "exif/gps_position.h"
#include "exif/tag_catalogue.h"
#include "exif/tiff.h"
#include "fixture/chunk_builder.h"
#include "fixture/located_photo.h"

namespace {

using cleaner::CleanMode;
using fixture::Bytes;
using fixture::ByteOrder;
using fixture::LocatedPhoto;
using fixture::XmpGps;

// Compares raw bytes, so a match may start anywhere, even across chunk borders. An empty `part` is
// found in any file that isn't empty, so a needle that came out empty would make a positive check
// pass for nothing.
bool Holds(const Bytes& file, const Bytes& part) {
  return std::search(file.begin(), file.end(), part.begin(), part.end()) != file.end();
}
// Takes the text's bytes without a terminating NUL, so a word inside a longer run of text is found
// too.
bool Holds(const Bytes& file, const std::string& text) { return Holds(file, Bytes(text.begin(), text.end())); }

// A fresh reader for each call, so no lines carry over from one file to the next. What ReadBytes
// returns is ignored: callers compare only the lines.
std::vector<std::string> Listing(const Bytes& file) {
  CExifReader reader;
  reader.ReadBytes(file.data(), file.size(), "photo");
  return reader.m_lines;
}

// One file to build and clean. `name` becomes the end of the test's name, so it has to be unique
// and made of letters and digits.
struct ChunkCase {
  const char* name;
  ExifContainer container;
  ByteOrder order;
  XmpGps xmp;
  std::uint16_t orientation;
};

// Each container comes in both byte orders and both forms of XMP, once with Orientation 1 and once
// with another, so that --all is seen both dropping the EXIF chunk and keeping a small one.
const ChunkCase kCases[] = {
    {"PngIntelElements", ExifContainer::kPng, ByteOrder::kIntel, XmpGps::kElements, 1},
    {"PngMotorolaAttributes", ExifContainer::kPng, ByteOrder::kMotorola, XmpGps::kAttributes, 6},
    {"WebpIntelAttributes", ExifContainer::kWebp, ByteOrder::kIntel, XmpGps::kAttributes, 8},
    {"WebpMotorolaElements", ExifContainer::kWebp, ByteOrder::kMotorola, XmpGps::kElements, 1},
};

class CleanChunks : public ::testing::TestWithParam<ChunkCase> {
 protected:
  // Fields not set here keep LocatedPhoto's defaults, so both containers are built from the same
  // photo description.
  Bytes Original() const {
    const ChunkCase& c = GetParam();
    LocatedPhoto photo;
    photo.order = c.order;
    photo.xmp = c.xmp;
    photo.orientation = c.orientation;
    return c.container == ExifContainer::kPng ? fixture::LocatedPngFile(photo) : fixture::LocatedWebpFile(photo);
  }
  Bytes Image() const {
    return GetParam().container == ExifContainer::kPng ? fixture::LocatedPngImage() : fixture::LocatedWebpImage();
  }
  // Returns the copy even after a failure: ASSERT_TRUE can't be used in a function that returns a
  // value, so the caller's checks still run on whatever was written.
  Bytes Clean(const Bytes& original, CleanMode mode) const {
    Bytes copy;
    const cleaner::CleanResult result = cleaner::CleanPhotoBytes(original.data(), original.size(), mode, copy);
    EXPECT_TRUE(result.ok) << result.reason;
    return copy;
  }
  // Every chunk of the copy is well formed: PNG's CRCs, the RIFF size.
  void ExpectWellFormed(const Bytes& copy) const {
    cleaner::ChunkLayout layout;
    std::string why;
    // ASSERT leaves only this helper, not the test that called it; it keeps the loop below from
    // walking a layout that wasn't read.
    ASSERT_TRUE(cleaner::ReadChunkLayout(copy.data(), copy.size(), GetParam().container, layout, why)) << why;
    // The last chunk has to end where the copy does, with no bytes left over.
    EXPECT_EQ(layout.end, copy.size());
    // WebP chunks carry no CRC, so the layout is all there is to check for them.
    if (GetParam().container != ExifContainer::kPng) return;
    for (const cleaner::Chunk& chunk : layout.chunks) {
      const std::uint8_t* crc = copy.data() + chunk.data + chunk.length;
      // The CRC is stored big-endian after the data and covers the type and the data, but not the
      // length: hence the start 4 bytes in and the 4 added to the count. For an empty chunk such
      // as IEND it runs over the 4 type bytes alone. Each high byte is widened before its shift,
      // so that one of 0x80 or more doesn't reach an int's sign bit.
      EXPECT_EQ(std::uint32_t{crc[0]} << 24 | std::uint32_t{crc[1]} << 16 | std::uint32_t{crc[2]} << 8 | crc[3],
                cleaner::PngCrc(copy.data() + chunk.start + 4, 4 + chunk.length))
          << std::string(chunk.type, 4);
    }
  }
};

TEST_P(CleanChunks, LocationLeavesNoPositionAndEverythingElse) {
  const Bytes original = Original();
  const Bytes latitude = fixture::LatitudeRationals(GetParam().order);
  // Shows that the search can find the latitude at all; otherwise its absence from the copy would
  // prove nothing.
  ASSERT_TRUE(Holds(original, latitude));
  const Bytes copy = Clean(original, CleanMode::kLocation);
  EXPECT_FALSE(Holds(copy, latitude));
  EXPECT_FALSE(Holds(copy, "GPS"));
  EXPECT_FALSE(Holds(copy, "35,39.52N"));
  // The location is taken out in place: the XMP packet is padded back to its length and no chunk
  // moves.
  EXPECT_EQ(copy.size(), original.size());
  EXPECT_TRUE(Holds(copy, Image()));
  EXPECT_TRUE(Holds(copy, "photoshop:City='Minato'"));
  ExpectWellFormed(copy);

  // The expected listing is the original's without one run of lines, from the GPS pointer's to the
  // position's, both included. `rfind(x, 0) == 0` asks whether a line starts with x.
  std::vector<std::string> lines = Listing(original);
  std::string pointer;
  LookUpLabel(IfdKind::kIfd0, exif_tag::kGpsIfdPointer, pointer);
  const auto first = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(pointer, 0) == 0; });
  const auto last = std::find_if(first, lines.end(), [](const std::string& l) { return l.rfind(kPositionLabel, 0) == 0; });
  // Covers both searches: if the pointer's line is missing, `first` is the end, and the second
  // search, starting there, gives the end as well.
  ASSERT_NE(last, lines.end());
  lines.erase(first, last + 1);
  EXPECT_EQ(Listing(copy), lines);
  const cleaner::CleanResult check =
      cleaner::VerifyCleaned(original.data(), original.size(), copy.data(), copy.size(), CleanMode::kLocation);
  EXPECT_TRUE(check.ok) << check.reason;
}

TEST_P(CleanChunks, AllKeepsOnlyTheImageTheProfileAndTheOrientation) {
  const Bytes original = Original();
  const Bytes copy = Clean(original, CleanMode::kAll);
  for (const char* gone : {"XML:com.adobe.xmp", "http://ns.adobe.com", fixture::kLocatedComment, "SAKURA", "GPS"}) {
    EXPECT_FALSE(Holds(copy, std::string(gone))) << gone;
  }
  EXPECT_TRUE(Holds(copy, Image()));
  EXPECT_TRUE(Holds(copy, GetParam().container == ExifContainer::kPng ? "iCCP" : "ICCP"));
  ExpectWellFormed(copy);
  CExifReader reader;
  const bool read = reader.ReadBytes(copy.data(), copy.size(), "photo");
  // An Orientation of 1 isn't kept, so nothing is left to read and m_orientation stays 0; a 6 or 8
  // is written back in a small EXIF block.
  EXPECT_EQ(read, GetParam().orientation != 1);
  EXPECT_EQ(reader.m_orientation, GetParam().orientation == 1 ? 0 : GetParam().orientation);
  // Byte 20 is the VP8X flags: 12 bytes of RIFF header, then 8 of chunk header. 0x20 is the ICC
  // bit and 0x08 the EXIF bit, so 0x28 is both.
  if (GetParam().container == ExifContainer::kWebp) {
    // VP8X says what is there: the ICC profile, and EXIF only for the Orientation.
    EXPECT_EQ(copy[20], GetParam().orientation == 1 ? 0x20 : 0x28);
  }
  const cleaner::CleanResult check =
      cleaner::VerifyCleaned(original.data(), original.size(), copy.data(), copy.size(), CleanMode::kAll);
  EXPECT_TRUE(check.ok) << check.reason;
  // A copy that still holds the XMP packet is caught.
  const cleaner::CleanResult wrong =
      cleaner::VerifyCleaned(original.data(), original.size(), original.data(), original.size(), CleanMode::kAll);
  EXPECT_FALSE(wrong.ok);
}

INSTANTIATE_TEST_SUITE_P(Containers, CleanChunks, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ChunkCase>& info) { return info.param.name; });

// With --location, a chunk that may hide the position makes the cleaner refuse the file and say
// why; --all accepts the same file.
TEST(CleanChunksRefuse, WhatCannotBeLookedInto) {
  // Puts `extra` just before the closing IEND, whose length is taken from one built for the
  // purpose, so the file still ends as a PNG must.
  const auto png = [](const Bytes& extra) {
    Bytes file = fixture::LocatedPngFile(LocatedPhoto());
    const Bytes iend = fixture::PngChunk("IEND", {});
    file.insert(file.end() - static_cast<std::ptrdiff_t>(iend.size()), extra.begin(), extra.end());
    return file;
  };
  // The strings passed in are built with explicit lengths, since they hold NULs: made from the
  // bare literal, they would stop at the end of the keyword.
  const auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  struct Case {
    const char* name;
    Bytes file;
    std::string reason;  // for --location; --all takes each
  };
  const Case cases[] = {
      {"a compressed XMP packet",
       png(fixture::PngChunk("iTXt", text(std::string("XML:com.adobe.xmp\0\1\0\0\0x\x9C", 23)))),
       "its XMP packet is compressed, and may hold the position"},
      {"a raw EXIF profile", png(fixture::PngChunk("zTXt", text(std::string("Raw profile type exif\0\0x", 24)))),
       "it holds EXIF or XMP as a raw profile in a text chunk, which is not rewritten"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes copy;
    const cleaner::CleanResult location = cleaner::CleanPhotoBytes(c.file.data(), c.file.size(), CleanMode::kLocation, copy);
    EXPECT_FALSE(location.ok);
    EXPECT_EQ(location.reason, c.reason);
    // A refusal leaves nothing in `copy`, so no half-cleaned bytes can be taken for a result.
    EXPECT_TRUE(copy.empty());
    const cleaner::CleanResult all = cleaner::CleanPhotoBytes(c.file.data(), c.file.size(), CleanMode::kAll, copy);
    EXPECT_TRUE(all.ok) << all.reason;
    EXPECT_TRUE(cleaner::VerifyCleaned(c.file.data(), c.file.size(), copy.data(), copy.size(), CleanMode::kAll).ok);
  }
  // A raw IPTC profile tells no position, and stays.
  const Bytes iptc = png(fixture::PngChunk("zTXt", text(std::string("Raw profile type iptc\0\0x", 24))));
  Bytes copy;
  EXPECT_TRUE(cleaner::CleanPhotoBytes(iptc.data(), iptc.size(), CleanMode::kLocation, copy).ok);
  EXPECT_TRUE(Holds(copy, "Raw profile type iptc"));
}

// Notes are compared whole and in order. Their counts come from the fixture, so a GPS entry or
// text chunk added there changes the numbers here.
TEST(CleanChunksNotes, SayWhatWentInChunks) {
  LocatedPhoto photo;
  photo.orientation = 6;
  const Bytes png = fixture::LocatedPngFile(photo);
  Bytes trailed = png;
  // Five bytes past IEND, to bring out the trailer's note; the --location run below uses the file
  // without them.
  trailed.insert(trailed.end(), {'t', 'r', 'a', 'i', 'l'});
  Bytes copy;
  const cleaner::CleanResult all = cleaner::CleanPhotoBytes(trailed.data(), trailed.size(), CleanMode::kAll, copy);
  EXPECT_EQ(all.notes, (std::vector<std::string>{
                           "removed the EXIF block, keeping its Orientation (6)",
                           "removed the XMP packet (1 chunk)",
                           "removed 1 text chunk (tEXt, zTXt, iTXt)",
                           "dropped 5 bytes after the file's end (a maker's trailer, which may tell the position)",
                       }));
  const cleaner::CleanResult location = cleaner::CleanPhotoBytes(png.data(), png.size(), CleanMode::kLocation, copy);
  EXPECT_EQ(location.notes, (std::vector<std::string>{
                                "removed the GPS IFD (14 entries) and its pointer",
                                "removed 7 exif:GPS properties from the XMP packet, padding it to its length",
                            }));
}

}  // namespace
