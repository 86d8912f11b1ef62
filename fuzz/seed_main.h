// The body of a seed writer's main: checks that the folder is given, lets `make` add the seeds, and
// writes them; the exit status.
#pragma once

#include <cstdio>
#include <exception>
#include <functional>

#include "fuzz/seed_files.h"

inline int RunSeedWriter(int argc, char** argv, const char* program,
                         const std::function<void(Seeds&)>& make) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  Seeds seeds;
  try {
    make(seeds);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
    return 1;
  }
  return WriteSeeds(program, argv[1], seeds);
}
