// Writes the seed corpus of the raw previews' fuzzer into the folder given: each TIFF-based layout
// cameras write (previews in IFD0, the chain after it and sub-IFDs, as strips and as interchange
// pairs, RW2's JpgFromRaw, lossless sensor data beside them), in both byte orders, a CR3 with its
// THMB and PRVW, and a RAF around its preview. Built from code.
#include "fixture/isobmff_builder.h"
#include "fixture/jpeg_writer.h"
#include "fixture/raw_builder.h"
#include "fuzz/seed_main.h"

namespace {

using namespace fixture;

Bytes Picture(int width, int height) {
  JpegPicture p = Quadrants(width, height);
  p.jfif = false;
  return EncodeJpeg(p);
}

std::vector<RawEntry> Joined(std::vector<RawEntry> a, const std::vector<RawEntry>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void Make(Seeds& seeds) {
  const Bytes small = Picture(16, 8), large = Picture(48, 32);
  const Bytes lossless = {0xFF, 0xD8, 0xFF, 0xC3, 0, 11, 14, 0, 8, 0, 8, 1, 1, 0x11, 0, 0xFF, 0xD9};
  for (ByteOrder order : {ByteOrder::kIntel, ByteOrder::kMotorola}) {
    const char* suffix = order == ByteOrder::kIntel ? "_intel" : "_motorola";
    const std::string o = suffix;
    seeds.emplace_back("dng" + o, BuildRawTiff({order,
                                                42,
                                                {Joined({SubIfds()}, StripPreview(0, 7))},
                                                {StripPreview(1, 7), StripPreview(2, 7)},
                                                {small, lossless, large}})
                                      .bytes);
    seeds.emplace_back("cr2" + o,
                       BuildRawTiff({order,
                                     42,
                                     {StripPreview(0, 6), InterchangePreview(1), StripPreview(2, 6)},
                                     {},
                                     {large, small, lossless}})
                           .bytes);
    seeds.emplace_back("nef" + o,
                       BuildRawTiff({order, 42, {{SubIfds()}}, {InterchangePreview(0)}, {large}}).bytes);
  }
  seeds.emplace_back("rw2",
                     BuildRawTiff({ByteOrder::kIntel, 0x55, {{BlockBytes(0x002E, 0)}}, {}, {large}}).bytes);
  seeds.emplace_back(
      "orf", BuildRawTiff({ByteOrder::kIntel, 0x4F52, {{}, InterchangePreview(0)}, {}, {small}}).bytes);
  seeds.emplace_back("cr3", Cr3WithPictures(Tiff().Build(), small, large).bytes);
  seeds.emplace_back("raf", RafAround(large).bytes);
}

}  // namespace

int main(int argc, char** argv) { return RunSeedWriter(argc, argv, "make_preview_seeds", Make); }
