// How much turning a photo upright adds to its JPEG decode: a camera-sized photo decoded turned a
// quarter clockwise (EXIF Orientation 6) and anticlockwise (8), whose stored rows become upright
// columns, and turned half round (3), whose rows stay rows, each against the same photo decoded as
// stored, at the reductions the viewer asks for. The decode is the same in every case, and so is the
// output's size in bytes, give or take a row's padding: the ratio is the turn's cost alone.
//
// The sides run in rounds (bench/paired_rounds.h) on one CPU, each writing into its own output
// buffer, touched before the first round.
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/buffer_target.h"
#include "bench/camera_picture.h"
#include "bench/paired_rounds.h"
#include "picture/jpeg_decode.h"
#include "picture/orientation.h"
#include "picture/ycc_turn.h"

namespace {

using picture::Orientation;
using picture::PixelSize;

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kQuality = 90;
constexpr int kReductions[] = {1, 2, 4, 8};
constexpr double kTarget = 1.05;

struct Turn {
  Orientation orientation;
  const char* label;
};
constexpr Turn kTurns[] = {
    {Orientation::kTurn180, "Orientation 3 (half turn)"},
    {Orientation::kTurn90, "Orientation 6 (quarter, cw)"},
    {Orientation::kTurn270, "Orientation 8 (quarter, ccw)"},
};

std::size_t OutputBytes(PixelSize size) {
  return picture::StrideOf(size.width) * static_cast<std::size_t>(size.height);
}

const std::uint8_t* PixelAt(const std::uint8_t* pixels, PixelSize size, int x, int y) {
  return pixels + picture::StrideOf(size.width) * static_cast<std::size_t>(size.height - 1 - y) +
         3 * static_cast<std::size_t>(x);
}

// The turned decode is the stored one with its pixels moved, byte for byte; were it not, the two
// would not be doing the same work.
bool TurnedIsStoredMoved(const std::uint8_t* stored, const std::uint8_t* turned, PixelSize size,
                         Orientation o) {
  const PixelSize upright = picture::TurnedSize(size, o);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const picture::PixelPoint p = picture::TurnedPoint({x, y}, size, o);
      if (std::memcmp(PixelAt(stored, size, x, y), PixelAt(turned, upright, p.x, p.y), 3) != 0) return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = bench::RoundsFromArguments(argc, argv, "kamvista_bench_turned_decode", 15);
  if (rounds == 0) return 2;

  try {
    const fixture::Bytes photo = fixture::EncodeJpeg(bench::CameraLikePicture(kWidth, kHeight, kQuality));
    std::printf("photo: %dx%d YCbCr 4:2:0, quality %d, %zu bytes, decoded in memory; %d rounds\n", kWidth,
                kHeight, kQuality, photo.size(), rounds);
    std::printf("turned %s\n", picture::YccTurnsUsed()
                                   ? "as the library's raw rows are converted (this processor has AVX2)"
                                   : "after the library's conversion (no AVX2 here)");
    const auto decode = [&photo](int n, bench::OutputBuffer& out, Orientation o) {
      return picture::DecodeJpegMemory(photo.data(), photo.size(), n, out.target, picture::kAnyPixelCount, o);
    };

    bool allMet = true;
    for (int n : kReductions) {
      const PixelSize size = picture::ReducedSize(kWidth, kHeight, n);
      bench::OutputBuffer stored(OutputBytes(size));
      std::vector<bench::OutputBuffer> turned;
      turned.reserve(std::size(kTurns));
      std::vector<bench::Side> sides = {
          {"as stored", [&, n] { return decode(n, stored, Orientation::kNormal); }}};
      for (const Turn& turn : kTurns) {
        bench::OutputBuffer& out =
            turned.emplace_back(OutputBytes(picture::TurnedSize(size, turn.orientation)));
        sides.push_back({turn.label, [&, n, o = turn.orientation] { return decode(n, out, o); }});
      }
      for (const bench::Side& side : sides) {
        if (!side.run()) throw std::runtime_error(side.name + " failed");
      }
      for (std::size_t i = 0; i < std::size(kTurns); ++i) {
        if (!TurnedIsStoredMoved(stored.memory.get(), turned[i].memory.get(), size, kTurns[i].orientation)) {
          std::printf("n=%d: %s is not the stored decode turned; the comparison would be unfair\n", n,
                      kTurns[i].label);
          return 1;
        }
      }

      const std::vector<bench::SideFigures> figures = bench::TimeRounds(sides, rounds);
      std::printf("\nn=%d (%dx%d stored), turned / as stored, median of the per-round ratios:\n", n,
                  size.width, size.height);
      bench::PrintSideHead("stored");
      for (std::size_t i = 1; i < sides.size(); ++i) {
        allMet = bench::PrintSide(sides[i].name, figures[i], figures[0], kTarget) && allMet;
      }
    }
    std::printf("\nEach turn at every reduction, target " KAMVISTA_BENCH_LESS_OR_EQUAL " %.2f: %s\n", kTarget,
                allMet ? "met" : "MISSED");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kamvista_bench_turned_decode: %s\n", e.what());
    return 1;
  }
  return 0;
}
