// libexif's side of the EXIF read benchmark, in a file of its own: libexif's headers name a type
// ExifEntry, as the reader's do, and the two cannot meet in one translation unit.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace bench {

// Loads the photo at `path` with libexif and turns every entry into text, each iteration.
void BM_Libexif(benchmark::State& state, const std::string& path);

}  // namespace bench
