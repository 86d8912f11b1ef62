// Writes the seed corpus of the chunk locators' fuzzer into the folder given: PNG files with eXIf
// before and after the image data, WebP stills and animations with an EXIF chunk, with and without
// "Exif\0\0", a simple WebP, and files cut short. Built from code.
#include <string>

#include "fixture/chunk_builder.h"
#include "fuzz/seed_main.h"

namespace {

using namespace fixture;

Bytes Exif(ByteOrder order) {
  return Tiff(order)
      .Ifd0({Ascii(0x010F, "KAMVISTA"), Short(0x0112, 1), ExifPointer()})
      .ExifIfd({Rational(0x829A, 1, 60), Short(0x8827, 800)})
      .Build();
}

void Make(Seeds& seeds) {
  const Bytes jpegId = {'E', 'x', 'i', 'f', 0, 0};
  for (ByteOrder order : {ByteOrder::kIntel, ByteOrder::kMotorola}) {
    const std::string suffix = order == ByteOrder::kIntel ? "_intel" : "_motorola";
    const Bytes exif = Exif(order);
    seeds.emplace_back("png_before" + suffix, PngWithExif(exif, {false, 2, {}}).bytes);
    seeds.emplace_back("png_after" + suffix, PngWithExif(exif, {true, 2, {}}).bytes);
    seeds.emplace_back("png_jpeg_id" + suffix, PngWithExif(exif, {false, 1, jpegId}).bytes);
    seeds.emplace_back("webp" + suffix, WebpWithExif(exif).bytes);
    seeds.emplace_back("webp_jpeg_id" + suffix, WebpWithExif(exif, {true, true, 0, jpegId, true}).bytes);
    seeds.emplace_back("webp_animation" + suffix, WebpWithExif(exif, {true, true, 5, {}, true}).bytes);
  }
  seeds.emplace_back("webp_simple",
                     WebpWithExif(Exif(ByteOrder::kIntel), {false, false, 0, {}, false}).bytes);
  const Bytes png = PngWithExif(Exif(ByteOrder::kIntel), {true, 3, {}}).bytes;
  seeds.emplace_back("png_cut", Bytes(png.begin(), png.end() - 60));
  const Bytes webp = WebpWithExif(Exif(ByteOrder::kMotorola)).bytes;
  seeds.emplace_back("webp_cut", Bytes(webp.begin(), webp.end() - 90));
}

}  // namespace

int main(int argc, char** argv) { return RunSeedWriter(argc, argv, "make_chunk_seeds", Make); }
