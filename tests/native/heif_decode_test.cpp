// HEIC and AVIF files encoded here by Debian's libheif, decoded by DecodeHeifFile: turned as the file
// says, reduced, alpha on the background, the thumbnail item, grids, and refusals.
#include "picture/heif_decode.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "fixture/bgr_target.h"
#include "fixture/probing_target.h"
#include "fixture/heif_writer.h"
#include "tests/native/open_files.h"
#include "tests/native/temp_path.h"

namespace {

using fixture::BgrTarget;
using fixture::Bytes;
using fixture::Expected;
using fixture::HeifCodec;
using fixture::HeifPicture;
using fixture::LargestInsideDifference;
using fixture::Oriented;
using fixture::QuadrantPicture;
using picture::DecodeHeifFile;
using picture::HeifImage;

constexpr std::uint32_t kWhite = 0xFFFFFF;
// Flat colours at quality 90 come back this close, a few pixels away from their edges (4:2:0 chroma).
constexpr int kTolerance = 10;

std::string Written(const std::string& name, const Bytes& bytes) {
  const std::string path = nativetest::TempPath(name);
  fixture::WriteFile(path, bytes);
  return path;
}

HeifPicture Quadrants(HeifCodec codec = HeifCodec::kHevc) { return {QuadrantPicture(64, 48), codec}; }

TEST(HeifDecode, EachOrientationComesOutUpright) {
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE("orientation " + std::to_string(orientation));
    HeifPicture heif = Quadrants();
    heif.orientation = orientation;
    const std::string path = Written("oriented.heic", fixture::EncodeHeif(heif));
    const auto shown = Oriented(heif.picture, orientation);
    BgrTarget target;
    ASSERT_TRUE(DecodeHeifFile(path.c_str(), HeifImage::kPrimary, 1, target));
    EXPECT_EQ(target.width, shown.width);
    EXPECT_EQ(target.height, shown.height);
    const int difference = LargestInsideDifference(target.Rows(), Expected(shown, kWhite, 1), 4);
    EXPECT_GE(difference, 0);
    EXPECT_LE(difference, kTolerance);
    const auto size = picture::HeifFileSize(path.c_str());
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, shown.width);
    EXPECT_EQ(size->height, shown.height);
  }
}

// libheif cannot stop once it decodes: the file is read whole and let go of first, for HEVC and AV1,
// the primary picture and the thumbnail item alike.
TEST(HeifDecode, TheFileIsLetGoOfBeforeTheDecode) {
  for (const HeifCodec codec : {HeifCodec::kHevc, HeifCodec::kAv1}) {
    HeifPicture heif = Quadrants(codec);
    heif.thumbnail = QuadrantPicture(64, 48);
    heif.thumbnailBox = 16;
    const std::string path = Written("held.heic", fixture::EncodeHeif(heif));
    nativetest::ExpectHeldOpenSeesAnOpenFile(path);
    for (const HeifImage which : {HeifImage::kPrimary, HeifImage::kThumbnail}) {
      BgrTarget target;
      fixture::ProbingTarget check(target, [&] { return nativetest::HeldOpen(path); });
      ASSERT_TRUE(DecodeHeifFile(path.c_str(), which, 1, check));
      EXPECT_TRUE(check.asked);
      EXPECT_FALSE(check.answer) << "held open";
    }
  }
}

TEST(HeifDecode, BothCodecsAtEachReduction) {
  for (HeifCodec codec : {HeifCodec::kHevc, HeifCodec::kAv1}) {
    const HeifPicture heif = Quadrants(codec);
    const std::string path = Written(codec == HeifCodec::kHevc ? "quadrants.heic" : "quadrants.avif",
                                     fixture::EncodeHeif(heif));
    for (auto [n, reduction] : {std::pair{1, 1}, {2, 2}, {3, 2}, {4, 4}, {7, 4}, {8, 8}}) {
      SCOPED_TRACE((codec == HeifCodec::kHevc ? "HEVC, n " : "AV1, n ") + std::to_string(n));
      BgrTarget target;
      ASSERT_TRUE(DecodeHeifFile(path.c_str(), HeifImage::kPrimary, n, target));
      const auto want = Expected(heif.picture, kWhite, reduction);
      EXPECT_EQ(target.stride, picture::StrideOf(want.width));
      const int difference = LargestInsideDifference(target.Rows(), want, n == 1 ? 4 : 1);
      EXPECT_GE(difference, 0);
      EXPECT_LE(difference, kTolerance);
    }
  }
}

TEST(HeifDecode, AlphaIsDrawnOnTheBackground) {
  for (HeifCodec codec : {HeifCodec::kHevc, HeifCodec::kAv1}) {
    HeifPicture heif{QuadrantPicture(64, 48, true), codec};
    const std::string path = Written("alpha.heif", fixture::EncodeHeif(heif));
    for (std::uint32_t background : {0xFFFFFFu, 0x000000u, 0x3366CCu}) {
      SCOPED_TRACE(std::to_string(background));
      BgrTarget target;
      ASSERT_TRUE(DecodeHeifFile(path.c_str(), HeifImage::kPrimary, 1, target, picture::kMaxPicturePixels,
                                 background));
      const int difference = LargestInsideDifference(target.Rows(), Expected(heif.picture, background, 1), 4);
      EXPECT_GE(difference, 0);
      EXPECT_LE(difference, kTolerance);
    }
  }
}

TEST(HeifDecode, ThumbnailItemWhereThereIsOne) {
  HeifPicture withThumbnail = Quadrants();
  withThumbnail.thumbnail = fixture::PlainPicture(64, 48, {200, 40, 200, 255});
  withThumbnail.thumbnailBox = 32;
  const std::string thumbnailPath = Written("thumbnail.heic", fixture::EncodeHeif(withThumbnail));
  const std::string plainPath = Written("no_thumbnail.heic", fixture::EncodeHeif(Quadrants()));
  struct Case {
    const std::string* path;
    HeifImage which;
    fixture::RgbaPicture want;
  } cases[] = {
      {&thumbnailPath, HeifImage::kThumbnail, fixture::PlainPicture(32, 24, {200, 40, 200, 255})},
      {&thumbnailPath, HeifImage::kPrimary, QuadrantPicture(64, 48)},
      {&plainPath, HeifImage::kThumbnail, QuadrantPicture(64, 48)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.path + (c.which == HeifImage::kThumbnail ? ", thumbnail" : ", primary"));
    BgrTarget target;
    // The bound is the decoded item's: a thumbnail passes one its primary picture would not.
    ASSERT_TRUE(DecodeHeifFile(c.path->c_str(), c.which, 1, target, static_cast<std::uint64_t>(c.want.width) *
                                                                        c.want.height));
    const int difference = LargestInsideDifference(target.Rows(), Expected(c.want, kWhite, 1), 4);
    EXPECT_GE(difference, 0);
    EXPECT_LE(difference, kTolerance);
  }
}

// Tiles of the four colours put together by libheif in a 2 x 2 grid, cropped to 128 x 96: the
// quadrant picture again.
std::vector<fixture::CodedHevc> QuadrantTiles() {
  const auto whole = QuadrantPicture(128, 128);
  std::vector<fixture::CodedHevc> tiles;
  for (auto [x, y] : {std::pair{0, 0}, {100, 0}, {0, 100}, {100, 100}})
    tiles.push_back(fixture::CodedPrimary(fixture::EncodeHeif({fixture::PlainPicture(64, 64, whole.At(x, y))})));
  return tiles;
}

TEST(HeifDecode, GridTilesAreAssembled) {
  fixture::HeifGrid grid{QuadrantTiles(), 2, 2, 128, 96};
  const std::string path = Written("grid.heic", fixture::AssembleHeifGrid(grid));
  // The crop keeps the top 96 rows: the boundary between the tile rows stays at 64.
  auto want = QuadrantPicture(128, 128);
  want.height = 96;
  want.pixels.resize(128 * 96);
  for (int n : {1, 2}) {
    SCOPED_TRACE(n);
    BgrTarget target;
    ASSERT_TRUE(DecodeHeifFile(path.c_str(), HeifImage::kThumbnail, n, target));
    const int difference = LargestInsideDifference(target.Rows(), Expected(want, kWhite, n), 2);
    EXPECT_GE(difference, 0);
    EXPECT_LE(difference, kTolerance);
  }
}

TEST(HeifDecode, PixelBoundIsCheckedBeforeDecoding) {
  HeifPicture turned = Quadrants();
  turned.orientation = 6;
  const std::string path = Written("bound.heic", fixture::EncodeHeif(turned));
  for (auto [maxPixels, decodes] : {std::pair{std::uint64_t{48 * 64}, true}, {48 * 64 - 1, false}, {0, false}}) {
    SCOPED_TRACE(maxPixels);
    BgrTarget target;
    EXPECT_EQ(DecodeHeifFile(path.c_str(), HeifImage::kPrimary, 8, target, maxPixels), decodes);
    EXPECT_EQ(target.calls, decodes ? 1 : 0);
  }
}

TEST(HeifDecode, BombsAreRefusedWithoutAllocating) {
  const auto tile = fixture::CodedPrimary(fixture::EncodeHeif({fixture::PlainPicture(64, 64, {9, 99, 199, 255})}));
  struct Case {
    const char* what;
    Bytes file;
    bool sized;  // HeifFileSize still tells the declared size
  } cases[] = {
      {"60000 x 60000 declared", fixture::AssembleHeif(tile, 60000, 60000), false},
      {"20000 x 20000 declared, past the pixel bound", fixture::AssembleHeif(tile, 20000, 20000), true},
      {"a grid of 10,000 tiles", fixture::AssembleHeifGrid({{tile}, 100, 100, 6400, 6400}), false},
      {"a grid of 2 x 2 tiles declaring 60000 x 60000", fixture::AssembleHeifGrid({{tile}, 2, 2, 128, 128, 60000, 60000}),
       false},
      // libheif makes the canvas as the grid's description says, whatever its ispe declares.
      {"a grid of 2 x 2 tiles on a 30000 x 30000 canvas", fixture::AssembleHeifGrid({{tile}, 2, 2, 30000, 30000, 128, 128}),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Written("bomb.heic", c.file);
    BgrTarget target;
    EXPECT_FALSE(DecodeHeifFile(path.c_str(), HeifImage::kPrimary, 1, target));
    EXPECT_FALSE(DecodeHeifFile(path.c_str(), HeifImage::kThumbnail, 8, target));
    EXPECT_EQ(target.calls, 0);
    EXPECT_EQ(picture::HeifFileSize(path.c_str()).has_value(), c.sized);
  }
  // The same tile in a grid of a size that is not a bomb decodes: the refusals above are the bombs'.
  const std::string path = Written("small_grid.heic", fixture::AssembleHeifGrid({{tile}, 2, 2, 128, 128}));
  BgrTarget target;
  EXPECT_TRUE(DecodeHeifFile(path.c_str(), HeifImage::kPrimary, 1, target));
}

TEST(HeifDecode, DamagedFilesFailCleanly) {
  const Bytes heic = fixture::EncodeHeif(Quadrants());
  std::vector<std::pair<std::string, Bytes>> cases = {
      {"empty", {}},
      {"text", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}},
      {"a JPEG", {0xFF, 0xD8, 0xFF, 0xD9}},
  };
  for (std::size_t length : {std::size_t{12}, std::size_t{40}, heic.size() / 2, heic.size() - 1})
    cases.push_back({"cut at " + std::to_string(length), Bytes(heic.begin(), heic.begin() + length)});
  Bytes noise = heic;
  for (std::size_t i = heic.size() / 2; i < heic.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 37);
  cases.push_back({"coded data overwritten", noise});
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    const std::string path = Written("damaged.heic", bytes);
    BgrTarget target;
    // Overwritten coded data may still decode to something; it must not crash or leak.
    const bool decoded = DecodeHeifFile(path.c_str(), HeifImage::kPrimary, 1, target);
    if (what != "coded data overwritten") EXPECT_FALSE(decoded);
  }
  BgrTarget target;
  EXPECT_FALSE(DecodeHeifFile(nativetest::TempPath("missing.heic").c_str(), HeifImage::kPrimary, 1, target));
  EXPECT_FALSE(picture::HeifFileSize(nativetest::TempPath("missing.heic").c_str()));
}

TEST(HeifDecode, DecodesOnSeveralThreadsAtOnce) {
  const HeifPicture heif = Quadrants();
  const std::string path = Written("threads.heic", fixture::EncodeHeif(heif));
  std::vector<BgrTarget> targets(4);
  std::vector<int> results(targets.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < targets.size(); ++i)
    threads.emplace_back([&, i] { results[i] = DecodeHeifFile(path.c_str(), HeifImage::kPrimary, 1, targets[i]); });
  for (auto& t : threads) t.join();
  for (std::size_t i = 0; i < targets.size(); ++i) {
    EXPECT_TRUE(results[i]);
    const int difference = LargestInsideDifference(targets[i].Rows(), Expected(heif.picture, kWhite, 1), 4);
    EXPECT_GE(difference, 0);
    EXPECT_LE(difference, kTolerance);
  }
}

}  // namespace
