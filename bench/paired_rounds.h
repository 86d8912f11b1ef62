// Timing of several ways to do the same work against the first of them, the baseline, robust to a
// shared machine: each round does every side once, back to back, the order turned one place each
// round, and each side's ratio is taken within its round. A burst of other work lands on one or two
// rounds, and the median over the rounds hardly moves.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/one_cpu.h"
#include "bench/options.h"
#include "bench/timing.h"

namespace bench {

// "≤" in UTF-8, as the terminal shows it; source literals are compiled for another code page.
#define KAMVISTA_BENCH_LESS_OR_EQUAL "\xE2\x89\xA4"

struct Side {
  std::string name;
  std::function<bool()> run;  // false when the work failed
};

struct SideFigures {
  double medianWallMs = 0;
  // This side over the baseline within each round: the medians of the wall and CPU time ratios, and
  // the range of the wall ratio.
  double wallRatio = 1;
  double cpuRatio = 1;
  double lowest = 1;
  double highest = 1;
};

inline double ClockSeconds(clockid_t clock) {
  timespec t{};
  ::clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// sides[0] is the baseline. Two rounds first, uncounted, warm the caches and the allocator. Throws
// when a side fails.
inline std::vector<SideFigures> TimeRounds(const std::vector<Side>& sides, int rounds) {
  const std::size_t k = sides.size();
  std::vector<std::vector<double>> wall(k), cpu(k), wallRatio(k), cpuRatio(k);
  for (int round = -2; round < rounds; ++round) {
    std::vector<double> roundWall(k), roundCpu(k);
    for (std::size_t i = 0; i < k; ++i) {
      const std::size_t side = (i + static_cast<std::size_t>(round + 2)) % k;
      const double w = ClockSeconds(CLOCK_MONOTONIC);
      const double c = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
      if (!sides[side].run()) throw std::runtime_error(sides[side].name + " failed");
      roundCpu[side] = ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - c;
      roundWall[side] = ClockSeconds(CLOCK_MONOTONIC) - w;
    }
    if (round < 0) continue;
    for (std::size_t side = 0; side < k; ++side) {
      wall[side].push_back(roundWall[side]);
      wallRatio[side].push_back(roundWall[side] / roundWall[0]);
      cpuRatio[side].push_back(roundCpu[side] / roundCpu[0]);
    }
  }
  std::vector<SideFigures> figures(k);
  for (std::size_t side = 0; side < k; ++side) {
    SideFigures& f = figures[side];
    f.medianWallMs = Median(wall[side]) * 1e3;
    f.wallRatio = Median(wallRatio[side]);
    f.cpuRatio = Median(cpuRatio[side]);
    f.lowest = *std::min_element(wallRatio[side].begin(), wallRatio[side].end());
    f.highest = *std::max_element(wallRatio[side].begin(), wallRatio[side].end());
  }
  return figures;
}

// The rounds asked for with --rounds (`otherwise` when not), 0 after a usage message when that is not
// a count. Unless --any-cpu is given, the process is held to the CPU it runs on from here on.
inline int RoundsFromArguments(int argc, char** argv, const char* program, int otherwise) {
  const int rounds = Option(argc, argv, "--rounds", otherwise);
  if (rounds <= 0) {
    std::fprintf(stderr, "usage: %s [--rounds N] [--any-cpu]\n", program);
    return 0;
  }
  bool anyCpu = false;
  for (int i = 1; i < argc; ++i) anyCpu = anyCpu || std::strcmp(argv[i], "--any-cpu") == 0;
  if (!anyCpu) StayOnThisCpu(program);
  return rounds;
}

// The head of a table of PrintSide lines.
inline void PrintSideHead(const char* baseline) {
  std::printf("  %-28s %9s %9s %7s %7s  %-13s %s\n", "", "ms", (std::string(baseline) + " ms").c_str(),
              "wall", "cpu", "wall range", "");
}

// One side against the baseline, the wall ratio judged against `target`; returns whether it is met.
inline bool PrintSide(const std::string& label, const SideFigures& side, const SideFigures& baseline,
                      double target) {
  const bool met = side.wallRatio <= target;
  std::printf("  %-28s %9.2f %9.2f %7.3f %7.3f  %5.3f..%5.3f  target " KAMVISTA_BENCH_LESS_OR_EQUAL
              " %.2f: %s\n",
              label.c_str(), side.medianWallMs, baseline.medianWallMs, side.wallRatio, side.cpuRatio,
              side.lowest, side.highest, target, met ? "met" : "MISSED");
  return met;
}

}  // namespace bench
