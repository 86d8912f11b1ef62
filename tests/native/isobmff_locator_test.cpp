#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "exif/cr3_locator.h"
#include "exif/heif_locator.h"
#include "exif/isobmff_box.h"
#include "fixture/isobmff_builder.h"
#include "fixture/sparing_source.h"
#include "tests/native/locator_test_util.h"

namespace {

using fixture::BoxSize;
using fixture::ByteOrder;
using fixture::Bytes;
using fixture::HeifLayout;
using locatortest::ExpectBlock;
using locatortest::ExpectFault;
using locatortest::Locate;
using locatortest::Located;
using locatortest::LocateSparse;
using locatortest::PutBigEndianAt;
using locatortest::SmallExif;

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

std::uint32_t BigEndian32(const Bytes& bytes, std::size_t at) {
  return std::uint32_t{bytes.at(at)} << 24 | std::uint32_t{bytes.at(at + 1)} << 16 |
         std::uint32_t{bytes.at(at + 2)} << 8 | bytes.at(at + 3);
}

// The start of the first box of `type` among those in [from, to) of a file the builder made.
std::size_t BoxIn(const Bytes& file, std::size_t from, std::size_t to, const char* type) {
  for (std::size_t at = from; at + 8 <= to;) {
    std::uint64_t size = BigEndian32(file, at);
    if (size == 1) size = std::uint64_t{BigEndian32(file, at + 8)} << 32 | BigEndian32(file, at + 12);
    if (size == 0) size = to - at;
    if (std::memcmp(&file[at + 4], type, 4) == 0) return at;
    at += static_cast<std::size_t>(size);
  }
  ADD_FAILURE() << "no box " << type;
  return 0;
}

// meta's body after version and flags (meta has a 32-bit size in the layouts patched here).
std::size_t MetaChildren(const Bytes& file) { return BoxIn(file, 0, file.size(), "meta") + 8 + 4; }
std::size_t MetaChild(const Bytes& file, const char* type) {
  const std::size_t meta = BoxIn(file, 0, file.size(), "meta");
  return BoxIn(file, meta + 12, meta + BigEndian32(file, meta), type);
}
// The Exif item's entry in iloc, in the default layout: version 1, 4-byte offsets and lengths, no base
// offset or index, one image item of one extent (16 bytes) before it. Its fields: ID at 0, construction
// method at 2, data reference at 4, extent count at 6, then the extents' offsets and lengths.
std::size_t ExifLocationEntry(const Bytes& file) { return MetaChild(file, "iloc") + 8 + 4 + 2 + 2 + 16; }

Bytes Flat(const Bytes& tiff, const HeifLayout& layout) {
  return fixture::Flatten(fixture::HeifWithExif(tiff, layout)).bytes;
}

struct GoodLayout {
  const char* name;
  std::function<void(HeifLayout&)> change;
};

HeifLayout Changed(const GoodLayout& row) {
  HeifLayout layout;
  row.change(layout);
  return layout;
}

const GoodLayout kGoodLayouts[] = {
    {"as phones write it", [](HeifLayout&) {}},
    {"iloc version 0", [](HeifLayout& l) { l.ilocVersion = 0; }},
    {"32-bit item IDs", [](HeifLayout& l) { l.ilocVersion = 2, l.infeVersion = 3, l.exifItemId = 0x12345; }},
    {"offsets in the base offset alone", [](HeifLayout& l) { l.offsetSize = 0, l.baseOffsetSize = 4; }},
    {"8-byte fields and an index",
     [](HeifLayout& l) { l.offsetSize = 8, l.lengthSize = 8, l.baseOffsetSize = 8, l.indexSize = 4; }},
    {"version 2 with an 8-byte index", [](HeifLayout& l) { l.ilocVersion = 2, l.indexSize = 8; }},
    {"length 0: to the end of the file",
     [](HeifLayout& l) { l.lengthSize = 0, l.mdatSize = BoxSize::kToEnd; }},
    {"three extents one after another", [](HeifLayout& l) { l.extents = 3; }},
    {"as many extents as allowed", [](HeifLayout& l) { l.extents = heif_limits::kMaxExtents; }},
    {"in idat", [](HeifLayout& l) { l.inIdat = true; }},
    {"in idat, three extents, base offset",
     [](HeifLayout& l) { l.inIdat = true, l.extents = 3, l.baseOffsetSize = 4; }},
    {"meta after mdat", [](HeifLayout& l) { l.metaAfterMdat = true; }},
    {"64-bit box sizes", [](HeifLayout& l) { l.metaSize = BoxSize::k64, l.mdatSize = BoxSize::k64; }},
    {"mdat to the end of the file", [](HeifLayout& l) { l.mdatSize = BoxSize::kToEnd; }},
    {"the TIFF header right after the offset", [](HeifLayout& l) { l.beforeTiff.clear(); }},
    {"an APP1 marker and length before Exif",
     [](HeifLayout& l) { l.beforeTiff = {0xFF, 0xE1, 0x01, 0x00, 'E', 'x', 'i', 'f', 0, 0}; }},
    {"offset 0 before Exif\\0\\0", [](HeifLayout& l) { l.offsetValue = 0; }},
    {"no offset field", [](HeifLayout& l) { l.offsetField = false, l.beforeTiff.clear(); }},
    {"an offset past the item", [](HeifLayout& l) { l.offsetValue = 0xFFFFFFF0; }},
    {"AVIF",
     [](HeifLayout& l) {
       l.majorBrand = "avif", l.compatibleBrands = {"avif", "mif1", "miaf"};
     }},
    {"a HEIF brand among others",
     [](HeifLayout& l) {
       l.majorBrand = "mp42", l.compatibleBrands = {"isom", "heix"};
     }},
    {"a camera's .hif",
     [](HeifLayout& l) {
       l.majorBrand = "heix", l.compatibleBrands = {"mif1", "MiHE"};
     }},
    {"the tiles of a 48-megapixel photo", [](HeifLayout& l) { l.otherItems = 200; }},
    {"an iPhone's: item properties in meta, the Exif item first in mdat, the tiles after it",
     [](HeifLayout& l) {
       l.otherItems = 50, l.mdatLeadIn = 0, l.mdatTail = 50 * 1024, l.propertiesSize = 2400;
     }},
};

TEST(HeifLocator, FindsTheTiffBlockTheBuilderPutIn) {
  for (const GoodLayout& row : kGoodLayouts) {
    for (ByteOrder order : locatortest::kBothOrders) {
      SCOPED_TRACE(std::string(row.name) + " " + locatortest::OrderName(order));
      const Bytes tiff = SmallExif(order);
      const fixture::ContainerFile file = fixture::Flatten(fixture::HeifWithExif(tiff, Changed(row)));
      ExpectBlock(Locate(LocateHeifExif, file.bytes), file.bytes, file.tiffOffset, tiff, tiff.size());
    }
  }
}

// Layouts of a file past 4 GiB: the item and meta where only 64-bit arithmetic reaches them.
TEST(HeifLocator, ReachesPastFourGibibytes) {
  const GoodLayout rows[] = {
      {"8-byte offsets", [](HeifLayout& l) { l.offsetSize = 8, l.mdatSize = BoxSize::k64; }},
      {"8-byte base offset",
       [](HeifLayout& l) { l.baseOffsetSize = 8, l.offsetSize = 4, l.mdatSize = BoxSize::k64; }},
      {"meta after a 5 GiB mdat",
       [](HeifLayout& l) { l.offsetSize = 8, l.metaAfterMdat = true, l.mdatSize = BoxSize::k64; }},
      {"mdat to the end", [](HeifLayout& l) { l.offsetSize = 8, l.mdatSize = BoxSize::kToEnd; }},
  };
  const Bytes tiff = SmallExif(ByteOrder::kMotorola);
  for (const GoodLayout& row : rows) {
    SCOPED_TRACE(row.name);
    HeifLayout layout = Changed(row);
    layout.mdatLeadIn = 5 * kGiB;
    const fixture::SparseFile file = fixture::HeifWithExif(tiff, layout);
    const Located found = LocateSparse(LocateHeifExif, file);
    ASSERT_TRUE(found.found()) << static_cast<int>(found.note.fault);
    EXPECT_GT(found.location.tiffOffset, 5 * kGiB);
    EXPECT_EQ(found.location.tiffOffset, file.tiffOffset);
    EXPECT_EQ(found.location.tiffLength, tiff.size());
  }
  // 4-byte fields cannot say it: the builder refuses to write such a file.
  HeifLayout narrow;
  narrow.mdatLeadIn = 5 * kGiB;
  narrow.mdatSize = BoxSize::k64;
  EXPECT_THROW(fixture::HeifWithExif(tiff, narrow), std::invalid_argument);
}

struct BadFile {
  const char* name;
  std::function<void(HeifLayout&)> change;
  std::function<void(Bytes&)> patch;
  LocatorFault fault;
};

TEST(HeifLocator, DamagedAndCraftedFilesEndInTheirFault) {
  const auto none = [](HeifLayout&) {};
  const auto keep = [](Bytes&) {};
  const BadFile rows[] = {
      {"an MP4 video",
       [](HeifLayout& l) {
         l.majorBrand = "isom", l.compatibleBrands = {"mp41", "avc1"};
       },
       keep, LocatorFault::kNotContainer},
      {"a file that begins with another box", none, [](Bytes& b) { std::memcpy(&b[4], "free", 4); },
       LocatorFault::kNotContainer},
      {"no meta", none, [](Bytes& b) { std::memcpy(&b[MetaChildren(b) - 8], "free", 4); },
       LocatorFault::kNoExif},
      {"no Exif item", none,
       [](Bytes& b) {
         const std::size_t iinf = MetaChild(b, "iinf");
         for (std::size_t at = iinf; at < iinf + 200; ++at)
           if (std::memcmp(&b[at], "Exif", 4) == 0) b[at + 3] = 'g';
       },
       LocatorFault::kNoExif},
      {"an Exif item iloc does not place", none,
       [](Bytes& b) { PutBigEndianAt(b, ExifLocationEntry(b), 99, 2); }, LocatorFault::kBadField},
      {"extents apart", [](HeifLayout& l) { l.extents = 2, l.gapBetweenExtents = 5; }, keep,
       LocatorFault::kUnsupported},
      {"more extents than allowed", [](HeifLayout& l) { l.extents = heif_limits::kMaxExtents + 1; }, keep,
       LocatorFault::kTooMany},
      {"more items than allowed", [](HeifLayout& l) { l.otherItems = heif_limits::kMaxItems; }, keep,
       LocatorFault::kTooMany},
      {"an extent past the end", none,
       [](Bytes& b) { PutBigEndianAt(b, ExifLocationEntry(b) + 8, b.size(), 4); }, LocatorFault::kBadOffset},
      {"an extent far past the end", none,
       [](Bytes& b) { PutBigEndianAt(b, ExifLocationEntry(b) + 8, 0xFFFFFFF0, 4); },
       LocatorFault::kBadOffset},
      {"a base offset that wraps with the extent's", [](HeifLayout& l) { l.baseOffsetSize = 8; },
       [](Bytes& b) {
         // The Exif entry with an 8-byte base offset: ID, method, data reference, base (the item's
         // place), extent count, then the extent's offset (0). Base and offset that add up to the
         // item's place only when the sum wraps.
         const std::size_t entry = MetaChild(b, "iloc") + 8 + 4 + 2 + 2 + 24;
         const std::uint64_t place =
             std::uint64_t{BigEndian32(b, entry + 6)} << 32 | BigEndian32(b, entry + 10);
         PutBigEndianAt(b, entry + 6, ~std::uint64_t{0} - 0xFF, 8);
         PutBigEndianAt(b, entry + 16, place + 0x100, 4);
       },
       LocatorFault::kBadOffset},
      {"an extent past idat", [](HeifLayout& l) { l.inIdat = true; },
       [](Bytes& b) { PutBigEndianAt(b, ExifLocationEntry(b) + 12, 0x10000, 4); }, LocatorFault::kBadOffset},
      {"construction from idat without idat", [](HeifLayout& l) { l.inIdat = true; },
       [](Bytes& b) { std::memcpy(&b[MetaChild(b, "idat") + 4], "free", 4); }, LocatorFault::kBadField},
      {"construction from other items", none,
       [](Bytes& b) { PutBigEndianAt(b, ExifLocationEntry(b) + 2, 2, 2); }, LocatorFault::kUnsupported},
      {"an unknown construction method", none,
       [](Bytes& b) { PutBigEndianAt(b, ExifLocationEntry(b) + 2, 7, 2); }, LocatorFault::kBadField},
      {"data in another file", none, [](Bytes& b) { PutBigEndianAt(b, ExifLocationEntry(b) + 4, 1, 2); },
       LocatorFault::kUnsupported},
      {"no extent", none, [](Bytes& b) { PutBigEndianAt(b, ExifLocationEntry(b) + 6, 0, 2); },
       LocatorFault::kBadField},
      {"more extents than iloc holds", none,
       [](Bytes& b) { PutBigEndianAt(b, ExifLocationEntry(b) + 6, 40, 2); }, LocatorFault::kBadSize},
      {"an offset field of 2 bytes", none, [](Bytes& b) { b[MetaChild(b, "iloc") + 12] = 0x24; },
       LocatorFault::kBadField},
      {"iloc version 3", none, [](Bytes& b) { b[MetaChild(b, "iloc") + 8] = 3; }, LocatorFault::kUnsupported},
      {"an encrypted item", none,
       [](Bytes& b) {
         const std::size_t iinf = MetaChild(b, "iinf");
         for (std::size_t at = iinf; at < iinf + 200; ++at)
           if (std::memcmp(&b[at], "Exif", 4) == 0) b[at - 1] = 1;  // item_protection_index
       },
       LocatorFault::kUnsupported},
      {"an item too short for its offset", none,
       [](Bytes& b) { PutBigEndianAt(b, ExifLocationEntry(b) + 12, 3, 4); }, LocatorFault::kBadField},
      {"no TIFF header anywhere near", [](HeifLayout& l) { l.beforeTiff = Bytes(80, 'x'); },
       [](Bytes& b) { PutBigEndianAt(b, ExifLocationEntry(b) + 12, 84, 4); }, LocatorFault::kBadOffset},
      {"meta smaller than its header", none, [](Bytes& b) { PutBigEndianAt(b, MetaChildren(b) - 12, 7, 4); },
       LocatorFault::kBadSize},
      {"a child past meta's end", none, [](Bytes& b) { PutBigEndianAt(b, MetaChild(b, "iinf"), 0x10000, 4); },
       LocatorFault::kBadSize},
      {"a 64-bit size below its header", [](HeifLayout& l) { l.metaSize = BoxSize::k64; },
       [](Bytes& b) { PutBigEndianAt(b, BoxIn(b, 0, b.size(), "meta") + 8, 15, 8); }, LocatorFault::kBadSize},
      {"a 64-bit size past the file",
       [](HeifLayout& l) { l.metaAfterMdat = true, l.mdatSize = BoxSize::k64; },
       [](Bytes& b) { PutBigEndianAt(b, BoxIn(b, 0, b.size(), "mdat") + 8, std::uint64_t{1} << 62, 8); },
       LocatorFault::kTruncated},
      {"cut inside meta", none, [](Bytes& b) { b.resize(MetaChild(b, "iinf") + 10); },
       LocatorFault::kTruncated},
      {"cut inside the item's offset field", none,
       [](Bytes& b) { b.resize(BigEndian32(b, ExifLocationEntry(b) + 8) + 2); }, LocatorFault::kTruncated},
  };
  for (const BadFile& row : rows) {
    SCOPED_TRACE(row.name);
    HeifLayout layout;
    row.change(layout);
    Bytes file = Flat(SmallExif(ByteOrder::kIntel), layout);
    row.patch(file);
    ExpectFault(Locate(LocateHeifExif, file), row.fault);
  }
}

// What a file cut inside the Exif item is: the block the item would hold, as far as it goes; the
// reader lists what arrived and says the file was cut short, as it does for a JPEG.
TEST(HeifLocator, ItemCutShortIsHandedOverWithItsEnd) {
  const Bytes tiff = SmallExif(ByteOrder::kMotorola);
  fixture::ContainerFile file = fixture::Flatten(fixture::HeifWithExif(tiff));
  file.bytes.resize(file.tiffOffset + 20);
  const Located found = Locate(LocateHeifExif, file.bytes);
  ASSERT_TRUE(found.found());
  EXPECT_EQ(found.location.tiffOffset, file.tiffOffset);
  EXPECT_EQ(found.location.blockEnd, file.tiffOffset + tiff.size());
  EXPECT_GT(found.location.blockEnd, file.bytes.size());
}

// Boxes that cost a fetch each: a file that piles them up before meta stops at the stated bound,
// and no nesting leads the locator down: meta is looked for on the top level only.
TEST(HeifLocator, BoxCountIsBounded) {
  const Bytes tiff = SmallExif(ByteOrder::kIntel);
  const Bytes heif = Flat(tiff, {});
  const std::size_t meta = BoxIn(heif, 0, heif.size(), "meta");

  Bytes piled(heif.begin(), heif.begin() + static_cast<std::ptrdiff_t>(meta));
  const Bytes empty = fixture::IsoBox("free", {});
  for (std::uint32_t i = 0; i < isobmff::kMaxBoxes; ++i)
    piled.insert(piled.end(), empty.begin(), empty.end());
  piled.insert(piled.end(), heif.begin() + static_cast<std::ptrdiff_t>(meta), heif.end());
  ExpectFault(Locate(LocateHeifExif, piled), LocatorFault::kTooMany);

  Bytes nested = fixture::IsoBox("meta", fixture::IsoBox("iinf", {}));
  for (int depth = 0; depth < 1000; ++depth) nested = fixture::IsoBox("moov", nested);
  Bytes deep(heif.begin(), heif.begin() + static_cast<std::ptrdiff_t>(meta));
  deep.insert(deep.end(), nested.begin(), nested.end());
  ExpectFault(Locate(LocateHeifExif, deep), LocatorFault::kNoExif);
}

// A photo of many tiles has an iinf entry and an iloc entry for each: reading them costs no fetch of
// its own, whether the source holds the file or lends only what it is asked.
TEST(HeifLocator, FetchesDoNotGrowWithTheItems) {
  const Bytes tiff = SmallExif(ByteOrder::kIntel);
  std::size_t fewItemsFetches = 0;
  for (std::size_t items : {1, 50, 200, 1000}) {
    SCOPED_TRACE(std::to_string(items) + " items");
    HeifLayout layout;
    layout.otherItems = items;
    layout.propertiesSize = 2400;
    const fixture::ContainerFile file = fixture::Flatten(fixture::HeifWithExif(tiff, layout));
    fixture::SparingSource sparing(file.bytes.data(), file.bytes.size(), 0);
    locatortest::RecordingSource recorded(sparing);
    ExpectBlock(locatortest::Run(LocateHeifExif, recorded), file.bytes, file.tiffOffset, tiff, tiff.size());
    if (items == 1) fewItemsFetches = recorded.asked().size();
    EXPECT_EQ(recorded.asked().size(), fewItemsFetches);
  }
}

// What the locator asks ahead is headers and the item's first bytes, never the coded picture data
// around the item, which a file source would read from disk for nothing.
TEST(HeifLocator, AsksForNoPictureData) {
  const Bytes tiff = SmallExif(ByteOrder::kMotorola);
  for (bool metaAfterMdat : {false, true}) {
    SCOPED_TRACE(metaAfterMdat ? "meta after mdat" : "meta first");
    HeifLayout layout;
    layout.metaAfterMdat = metaAfterMdat;
    layout.mdatLeadIn = 256 * 1024;
    layout.mdatTail = 256 * 1024;
    const fixture::ContainerFile file = fixture::Flatten(fixture::HeifWithExif(tiff, layout));
    const std::size_t mdat = BoxIn(file.bytes, 0, file.bytes.size(), "mdat");
    const std::size_t mdatEnd = mdat + BigEndian32(file.bytes, mdat);
    const std::size_t itemStart = file.tiffOffset - 4 - layout.beforeTiff.size();
    const std::size_t itemEnd = file.tiffOffset + tiff.size();
    fixture::SparingSource sparing(file.bytes.data(), file.bytes.size(), 0);
    locatortest::RecordingSource recorded(sparing);
    ExpectBlock(locatortest::Run(LocateHeifExif, recorded), file.bytes, file.tiffOffset, tiff, tiff.size());
    for (const locatortest::RecordingSource::Asked& asked : recorded.asked()) {
      SCOPED_TRACE(std::to_string(asked.offset) + " " + std::to_string(asked.length));
      const std::uint64_t end = asked.offset + asked.length;
      EXPECT_FALSE(asked.offset < itemStart && end > mdat + isobmff::kLongestHeader) << "before the item";
      EXPECT_FALSE(asked.offset < mdatEnd && end > itemEnd) << "after the item";
    }
  }
}

TEST(Cr3Locator, FindsEachCmtBlock) {
  const Cr3Block blocks[] = {Cr3Block::kIfd0, Cr3Block::kExifIfd, Cr3Block::kMakerNote, Cr3Block::kGpsIfd};
  for (ByteOrder order : locatortest::kBothOrders) {
    std::array<Bytes, 4> tiffs;
    for (std::size_t i = 0; i < tiffs.size(); ++i) {
      tiffs[i] =
          fixture::Tiff(order).Ifd0({fixture::Short(static_cast<std::uint16_t>(0x0100 + i), 1)}).Build();
    }
    tiffs[0] = SmallExif(order);
    const fixture::Cr3File file = fixture::Cr3WithExif(tiffs);
    for (std::size_t i = 0; i < tiffs.size(); ++i) {
      SCOPED_TRACE(std::string(locatortest::OrderName(order)) + " CMT" + std::to_string(i + 1));
      const Cr3Block block = blocks[i];
      const Located found = Locate(
          [block](ByteSource& source, LocatorNote* note) { return LocateCr3Block(source, block, note); },
          file.bytes);
      ExpectBlock(found, file.bytes, file.blockOffset[i], tiffs[i], tiffs[i].size());
    }
    ExpectBlock(Locate(LocateCr3Exif, file.bytes), file.bytes, file.blockOffset[0], tiffs[0],
                tiffs[0].size());
  }
}

TEST(Cr3Locator, FilesWithoutTheBlockEndInTheirFault) {
  const Bytes tiff = SmallExif(ByteOrder::kIntel);
  struct Row {
    const char* name;
    std::function<void(Bytes&)> patch;
    LocatorFault fault;
  };
  const Row rows[] = {
      {"a HEIF file", [](Bytes& b) { std::memcpy(&b[8], "heic", 4); }, LocatorFault::kNotContainer},
      {"no moov", [](Bytes& b) { std::memcpy(&b[BoxIn(b, 0, b.size(), "moov") + 4], "free", 4); },
       LocatorFault::kNoExif},
      {"another maker's uuid", [](Bytes& b) { b[BoxIn(b, 0, b.size(), "moov") + 8 + 8] ^= 1; },
       LocatorFault::kNoExif},
      {"CMT1 past the uuid box",
       [](Bytes& b) {
         const std::size_t moov = BoxIn(b, 0, b.size(), "moov");
         const std::size_t uuid = moov + 8;
         const std::size_t cmt1 = BoxIn(b, uuid + 24, uuid + BigEndian32(b, uuid), "CMT1");
         PutBigEndianAt(b, cmt1, BigEndian32(b, uuid) + 100, 4);
       },
       LocatorFault::kBadSize},
      {"cut inside moov", [](Bytes& b) { b.resize(BoxIn(b, 0, b.size(), "moov") + 100); },
       LocatorFault::kTruncated},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bytes file = fixture::Cr3WithExif(std::array<Bytes, 4>{tiff, tiff, Bytes{}, Bytes{}}).bytes;
    row.patch(file);
    ExpectFault(Locate(LocateCr3Exif, file), row.fault);
  }
  // A file with only CMT2 has no IFD0 block.
  ExpectFault(Locate(LocateCr3Exif,
                     fixture::Cr3WithExif(std::array<Bytes, 4>{Bytes{}, tiff, Bytes{}, Bytes{}}).bytes),
              LocatorFault::kNoExif);
}

}  // namespace
