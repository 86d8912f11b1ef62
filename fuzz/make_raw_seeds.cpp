// Writes the seed corpus of the raw files' locators' fuzzer into the folder given: TIFF files with
// each magic number the locator takes (both byte orders where the format has them), BigTIFF, and RAF
// files around a JPEG preview with EXIF, without it, and cut short. Built from code.
#include <string>

#include "fixture/raw_builder.h"
#include "fuzz/seed_main.h"

namespace {

using namespace fixture;

Tiff Raw(ByteOrder order) {
  return Tiff(order)
      .Ifd0({Ascii(0x010F, "KAMVISTA"), Long(0x0111, 2048), Long(0x0117, 512), ExifPointer()})
      .ExifIfd({Rational(0x829A, 1, 250), Short(0x8827, 400)})
      .Ifd1({Short(0x0103, 6), ThumbnailOffset(), ThumbnailLength(300)})
      .Thumbnail(FakeJpeg(300));
}

void Make(Seeds& seeds) {
  const struct {
    const char* name;
    ByteOrder order;
    std::uint16_t magic;
  } kinds[] = {{"tiff_intel", ByteOrder::kIntel, 42},
               {"tiff_motorola", ByteOrder::kMotorola, 42},
               {"orf_ro", ByteOrder::kIntel, 0x4F52},
               {"orf_rs", ByteOrder::kIntel, 0x5352},
               {"orf_motorola", ByteOrder::kMotorola, 0x4F52},
               {"rw2", ByteOrder::kIntel, 0x55},
               {"bigtiff", ByteOrder::kIntel, 43}};
  for (const auto& kind : kinds) seeds.emplace_back(kind.name, Raw(kind.order).Magic(kind.magic).Build());

  const Bytes preview = JpegWithApp1(Raw(ByteOrder::kMotorola));
  seeds.emplace_back("raf", RafAround(preview).bytes);
  seeds.emplace_back("raf_intel", RafAround(JpegWithApp1(Raw(ByteOrder::kIntel))).bytes);
  seeds.emplace_back(
      "raf_jfif_preview",
      RafAround({0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}).bytes);
  const Bytes raf = RafAround(preview).bytes;
  seeds.emplace_back("raf_cut_in_preview", Bytes(raf.begin(), raf.begin() + 200));
  seeds.emplace_back("raf_cut_in_header", Bytes(raf.begin(), raf.begin() + 86));
}

}  // namespace

int main(int argc, char** argv) { return RunSeedWriter(argc, argv, "make_raw_seeds", Make); }
