// kamvista-fuzz-picture-seeds FOLDER FORMAT: seeds for the HEIF (heif) or WebP (webp) decoder's fuzzer,
// encoded by the native libheif and libwebp; each starts with the byte that picks the reduction (and
// for HEIF the thumbnail).
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "fixture/heif_writer.h"
#include "fixture/webp_writer.h"
#include "fuzz/seed_files.h"

namespace {

fixture::Bytes WithChoice(std::uint8_t choice, const fixture::Bytes& file) {
  fixture::Bytes seed = {choice};
  seed.insert(seed.end(), file.begin(), file.end());
  return seed;
}

void HeifSeeds(Seeds& seeds) {
  using fixture::HeifPicture;
  const auto quadrants = fixture::QuadrantPicture(64, 48);
  HeifPicture turned{quadrants};
  turned.orientation = 7;
  HeifPicture thumbnail{quadrants};
  thumbnail.thumbnail = fixture::PlainPicture(64, 48, {1, 2, 3, 255});
  thumbnail.thumbnailBox = 16;
  HeifPicture alpha{fixture::QuadrantPicture(32, 32, true)};
  HeifPicture avif{quadrants, fixture::HeifCodec::kAv1};
  const auto tile = fixture::CodedPrimary(fixture::EncodeHeif({fixture::PlainPicture(64, 64, {9, 9, 9, 255})}));
  seeds.push_back({"turned.heic", WithChoice(0, fixture::EncodeHeif(turned))});
  seeds.push_back({"thumbnail.heic", WithChoice(8 + 1, fixture::EncodeHeif(thumbnail))});
  seeds.push_back({"alpha.heic", WithChoice(2, fixture::EncodeHeif(alpha))});
  seeds.push_back({"quadrants.avif", WithChoice(3, fixture::EncodeHeif(avif))});
  seeds.push_back({"grid.heic", WithChoice(1, fixture::AssembleHeifGrid({{tile}, 2, 2, 100, 120}))});
}

void WebpSeeds(Seeds& seeds) {
  const auto quadrants = fixture::QuadrantPicture(64, 48);
  seeds.push_back({"lossy.webp", WithChoice(0, fixture::EncodeWebpLossy(quadrants))});
  seeds.push_back({"lossy_reduced.webp", WithChoice(3, fixture::EncodeWebpLossy(quadrants, 40))});
  seeds.push_back({"alpha.webp", WithChoice(1, fixture::EncodeWebpLossless(fixture::QuadrantPicture(32, 24, true)))});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[2], "heif") != 0 && std::strcmp(argv[2], "webp") != 0)) {
    std::fprintf(stderr, "usage: %s FOLDER heif|webp\n", argv[0]);
    return 2;
  }
  Seeds seeds;
  try {
    std::strcmp(argv[2], "heif") == 0 ? HeifSeeds(seeds) : WebpSeeds(seeds);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kamvista-fuzz-picture-seeds: %s\n", e.what());
    return 1;
  }
  return WriteSeeds("kamvista-fuzz-picture-seeds", argv[1], seeds);
}
