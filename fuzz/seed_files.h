// Writes the seeds a seed program made into the corpus folder, one file each.
#pragma once

#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "fixture/exif_builder.h"

using Seeds = std::vector<std::pair<std::string, fixture::Bytes>>;

// Returns the program's exit status: 0 when every seed was written.
inline int WriteSeeds(const char* program, const std::string& folder, const Seeds& seeds) {
  for (const auto& [name, bytes] : seeds) {
    try {
      fixture::WriteFile(folder + "/" + name, bytes);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", program, e.what());
      return 1;
    }
  }
  std::printf("%zu seeds written to %s\n", seeds.size(), folder.c_str());
  return 0;
}
