// How long kamvista-clean --location takes over a folder of camera photos that carry their position,
// one process a photo as a user's loop over a folder runs it, next to `cp` of the same files into the
// same folder, one process a photo too, measured in the same run. Each round times both, in turns, and
// removes their copies; the medians of R rounds (default 5), after one round that fills the page cache,
// and their ratio are printed.
//
//     kamvista_bench_clean [--files N] [--runs R] [--tool PATH]
//
// The photos are 1 to 3 MB of real bytes (a hole would let cp skip writing): an EXIF block with the
// GPS IFD a phone writes, in a third an editor's XMP packet with the position before it, and a picture
// whose scan data is noise. They are written to a temporary folder and removed.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/camera_photo.h"
#include "bench/child_process.h"
#include "bench/options.h"
#include "bench/temp_folder.h"
#include "bench/timing.h"
#include "fixture/camera_exif.h"
#include "fixture/located_photo.h"

namespace {

namespace fs = std::filesystem;
using bench::Median;

std::string gTool = KAMVISTA_CLEAN_EXE;
const char kCopy[] = "/bin/cp";

std::vector<std::string> WritePhotos(const fs::path& folder, int files) {
  std::vector<std::string> paths;
  const fixture::Bytes xmp = fixture::XmpSegment(fixture::LocatedXmpPacket(fixture::XmpGps::kElements));
  for (int i = 0; i < files; ++i) {
    fixture::CameraShot shot;
    shot.order = i % 2 ? fixture::ByteOrder::kMotorola : fixture::ByteOrder::kIntel;
    shot.gps = true;
    shot.latitudeMicro = 31000000 + i * 9973 % 14000000;
    shot.longitudeMicro = 129000000 + i * 7919 % 16000000;
    if (i % 4 != 0) shot.thumbnail = fixture::FakeJpeg(8 * 1024 + static_cast<std::size_t>(i % 5) * 4096);
    const std::size_t size = (1 + static_cast<std::size_t>(i % 3)) * 1024 * 1024;
    char name[32];
    std::snprintf(name, sizeof name, "DSC%05d.JPG", i + 1);
    const std::string path = (folder / name).string();
    fixture::WriteFile(path, bench::CameraPhoto(shot, size, i % 3 == 2 ? xmp : fixture::Bytes{}));
    paths.push_back(path);
  }
  return paths;
}

// One process per photo, `program` IN OUT after `options`; the copies are removed after the clock stops.
double EachPhoto(const std::string& program, const std::vector<std::string>& options,
                 const std::vector<std::string>& photos, const fs::path& copies) {
  std::vector<std::string> outs;
  double seconds = 0;
  for (std::size_t i = 0; i < photos.size(); ++i) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), options.begin(), options.end());
    outs.push_back((copies / ("copy" + std::to_string(i) + ".jpg")).string());
    argv.push_back(photos[i]);
    argv.push_back(outs.back());
    const bench::ChildRun run = bench::RunChild(argv, "/dev/null");
    if (run.exitCode != 0) throw std::runtime_error(program + " failed on " + photos[i]);
    seconds += run.seconds;
  }
  for (const std::string& out : outs) fs::remove(out);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int files = bench::Option(argc, argv, "--files", 1000);
  const int runs = bench::Option(argc, argv, "--runs", 5);
  if (const char* tool = bench::Option(argc, argv, "--tool")) gTool = tool;
  if (files <= 0 || runs <= 0) {
    std::fprintf(stderr, "usage: kamvista_bench_clean [--files N] [--runs R] [--tool PATH]\n");
    return 2;
  }
  try {
    const bench::TempFolder folder("kamvista-bench-clean");
    const fs::path copies = folder.path() / "copies";
    fs::create_directories(copies);
    const std::vector<std::string> photos = WritePhotos(folder.path(), files);
    std::uintmax_t bytes = 0;
    for (const std::string& photo : photos) bytes += fs::file_size(photo);

    const std::vector<std::string> location = {"--location"};
    EachPhoto(kCopy, {}, photos, copies);
    EachPhoto(gTool, location, photos, copies);
    std::vector<double> copy, clean, ratio;
    for (int run = 0; run < runs; ++run) {
      // In turns, so that neither always finds the other's writing still on its way to the disk.
      if (run % 2) {
        clean.push_back(EachPhoto(gTool, location, photos, copies));
        copy.push_back(EachPhoto(kCopy, {}, photos, copies));
      } else {
        copy.push_back(EachPhoto(kCopy, {}, photos, copies));
        clean.push_back(EachPhoto(gTool, location, photos, copies));
      }
      ratio.push_back(clean.back() / copy.back());
    }
    std::printf("%s --location over %d camera photos with their position (%.1f MB in all, one process a "
                "photo), %d rounds\n",
                gTool.c_str(), files, static_cast<double>(bytes) / 1e6, runs);
    std::printf("  %-44s %9.2f ms\n", "cp IN OUT, each photo", Median(copy) * 1e3);
    std::printf("  %-44s %9.2f ms\n\n", "kamvista-clean --location IN OUT, each photo", Median(clean) * 1e3);
    const double median = Median(ratio);
    std::printf("Ratio of wall time (same run; per round):\n");
    std::printf("  %-44s %9.3f   target <= 2.0: %s\n", "kamvista-clean --location / cp", median,
                median <= 2.0 ? "met" : "MISSED");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kamvista_bench_clean: %s\n", error.what());
    return 1;
  }
  return 0;
}
