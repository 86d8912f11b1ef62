// Writes the seed corpus of the picture headers' fuzzer into the folder given: PNGs of each depth,
// with and without alpha, one declaring 60,000 x 60,000, GIFs of one and two frames, TIFFs in both
// byte orders, and files cut short. Built from code.
#include <string>

#include "fixture/picture_writers.h"
#include "fuzz/seed_main.h"

namespace {

using namespace fixture;

void Make(Seeds& seeds) {
  for (int depth : {8, 16}) {
    for (bool alpha : {false, true}) {
      PngPicture png{6, 5, depth, alpha, QuadrantPixels(6, 5)};
      seeds.emplace_back("png" + std::to_string(depth) + (alpha ? "_alpha" : ""), EncodePng(png));
    }
  }
  seeds.emplace_back("png_bomb", PngDeclaring(60000, 60000));
  for (int frames : {1, 2}) {
    GifPicture gif{7, 4, std::vector<RgbaPixel>(static_cast<std::size_t>(frames), QuadrantPixels(7, 4))};
    seeds.emplace_back("gif" + std::to_string(frames), EncodeGif(gif));
  }
  for (bool motorola : {false, true}) {
    seeds.emplace_back(motorola ? "tiff_motorola" : "tiff_intel",
                       EncodeTiff({5, 3, motorola, QuadrantPixels(5, 3)}));
  }
  const Bytes gif = EncodeGif({9, 9, {QuadrantPixels(9, 9)}});
  seeds.emplace_back("gif_cut", Bytes(gif.begin(), gif.begin() + 20));
  const Bytes tiff = EncodeTiff({4, 4, false, QuadrantPixels(4, 4)});
  seeds.emplace_back("tiff_cut", Bytes(tiff.begin(), tiff.begin() + 30));
}

}  // namespace

int main(int argc, char** argv) { return RunSeedWriter(argc, argv, "make_picture_seeds", Make); }
