// Writes the seed corpus of the ISO base media locators' fuzzer into the folder given: HEIF files with
// their Exif item laid out every way the locator reads (both byte orders), the layouts it refuses, CR3
// files with their CMT boxes, and files cut short. Built from code, as the fixture builds them.
#include <string>

#include "fixture/isobmff_builder.h"
#include "fuzz/seed_main.h"

namespace {

using namespace fixture;

// The length given to ThumbnailLength and the size given to FakeJpeg must stay equal, here 200, or
// IFD1 would describe a thumbnail other than the one in the block.
Bytes Exif(ByteOrder order) {
  return Tiff(order)
      .Ifd0({Ascii(0x010F, "KAMVISTA"), Ascii(0x0110, "KV-1000"), Short(0x0112, 6), ExifPointer()})
      .ExifIfd({Rational(0x829A, 1, 125), Short(0x8827, 200)})
      .Ifd1({Short(0x0103, 6), ThumbnailOffset(), ThumbnailLength(200)})
      .Thumbnail(FakeJpeg(200))
      .Build();
}

// One row of the table below. `change` is a plain function pointer, so a row's lambda cannot
// capture anything.
struct Layout {
  const char* name;
  void (*change)(HeifLayout&);
};

// A row states only how it differs from a default HeifLayout, so "phone" is the default itself.
// Settings that depend on each other change together: in "ids32" the item ID 0x12345 (74565) does
// not fit 16 bits, so the iloc and infe versions with 32-bit IDs go with it. Names must be unique,
// as they tell the seeds apart.
const Layout kLayouts[] = {
    {"phone", [](HeifLayout&) {}},
    {"iloc0", [](HeifLayout& l) { l.ilocVersion = 0; }},
    {"ids32", [](HeifLayout& l) { l.ilocVersion = 2, l.infeVersion = 3, l.exifItemId = 0x12345; }},
    {"base_only", [](HeifLayout& l) { l.offsetSize = 0, l.baseOffsetSize = 4; }},
    {"fields8_index",
     [](HeifLayout& l) { l.offsetSize = l.lengthSize = l.baseOffsetSize = 8, l.indexSize = 4; }},
    {"idat", [](HeifLayout& l) { l.inIdat = true; }},
    {"idat_extents", [](HeifLayout& l) { l.inIdat = true, l.extents = 3; }},
    {"extents", [](HeifLayout& l) { l.extents = 4; }},
    {"extents_apart", [](HeifLayout& l) { l.extents = 2, l.gapBetweenExtents = 3; }},
    {"meta_after_mdat", [](HeifLayout& l) { l.metaAfterMdat = true; }},
    {"sizes64", [](HeifLayout& l) { l.metaSize = l.mdatSize = BoxSize::k64; }},
    {"mdat_to_end", [](HeifLayout& l) { l.mdatSize = BoxSize::kToEnd, l.lengthSize = 0; }},
    {"no_prefix", [](HeifLayout& l) { l.beforeTiff.clear(); }},
    {"app1_prefix", [](HeifLayout& l) { l.beforeTiff = {0xFF, 0xE1, 0, 0x80, 'E', 'x', 'i', 'f', 0, 0}; }},
    {"offset_0", [](HeifLayout& l) { l.offsetValue = 0; }},
    {"no_offset_field", [](HeifLayout& l) { l.offsetField = false, l.beforeTiff.clear(); }},
    {"avif",
     [](HeifLayout& l) {
       // Only the brands change; boxes and item stay as in "phone".
       l.majorBrand = "avif", l.compatibleBrands = {"avif", "mif1", "miaf"};
     }},
    {"tiles", [](HeifLayout& l) { l.otherItems = 48; }},
};

void Make(Seeds& seeds) {
  for (ByteOrder order : {ByteOrder::kIntel, ByteOrder::kMotorola}) {
    const std::string suffix = order == ByteOrder::kIntel ? "_intel" : "_motorola";
    const Bytes exif = Exif(order);
    for (const Layout& row : kLayouts) {
      // A new layout for each row, so that no row's change carries over into the next.
      HeifLayout layout;
      row.change(layout);
      // Row "iloc0" in Intel order becomes "heif_iloc0_intel".
      seeds.emplace_back(std::string("heif_") + row.name + suffix, Flatten(HeifWithExif(exif, layout)).bytes);
    }
    // A one-entry block for the three places beside the full one, in the same byte order.
    const Bytes single = Tiff(order).Ifd0({Short(0x8827, 100)}).Build();
    seeds.emplace_back("cr3" + suffix, Cr3WithExif({exif, single, single, single}).bytes);
  }
  const Bytes phone = Flatten(HeifWithExif(Exif(ByteOrder::kMotorola))).bytes;
  // Needs a file of at least 200 bytes, since the end iterator is not checked against the size.
  seeds.emplace_back("heif_cut_in_meta", Bytes(phone.begin(), phone.begin() + 200));
  seeds.emplace_back("heif_cut_in_item", Bytes(phone.begin(), phone.end() - 100));
  // Only the second of the four blocks has content.
  seeds.emplace_back("cr3_only_cmt2",
                     Cr3WithExif({Bytes{}, Exif(ByteOrder::kIntel), Bytes{}, Bytes{}}).bytes);
}

}  // namespace

int main(int argc, char** argv) { return RunSeedWriter(argc, argv, "make_isobmff_seeds", Make); }
