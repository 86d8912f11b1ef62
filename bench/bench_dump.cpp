// How long kamvista-dump takes over a folder of camera photos, one process for the lot, next to the
// bare cost of opening each of the same files, reading its first 64 KiB and closing it, measured in
// the same run; for two folders: photos as cameras write them (the EXIF segment first), and as phones'
// share sheets and photo editors write them (a JFIF APP0 first, and in two of three an ICC profile or
// an XMP packet after it, before the EXIF segment). The reader alone (CExifReader::Read on each file, in this
// process) and the tool starting with nothing to list (--version) are timed beside them, so that what the
// tool adds on top of reading shows.
//
//     kamvista_bench_dump [--files N] [--runs R] [--tool PATH] [--any-cpu]
//
// --tool times another build of the tool (an older one, say) in place of the one built beside this.
//
// The benchmark and every process it starts run on the one CPU it started on (--any-cpu leaves them
// free): each tool run is a fresh process, which the scheduler would otherwise put on whichever core
// is free, cold and often clocked down, while the bare reads run warm in this one; on a busy machine
// that placement, not the tool, decided the ratio from run to run.
//
// The tool's own cost is its run with the listing written to /dev/null; the run that writes it to a
// file adds what the file system takes to store it (megabytes of page cache), shown beside it. All
// are timed in turn, R rounds (default 7), after one round that fills the page cache; the medians
// and their ratios are printed. The photos are written to a temporary folder and removed.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bare_io.h"
#include "bench/camera_photo.h"
#include "bench/child_process.h"
#include "bench/one_cpu.h"
#include "bench/options.h"
#include "bench/temp_folder.h"
#include "bench/timing.h"
#include "exif/exif_reader.h"
#include "fixture/camera_exif.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Median;
using bench::Seconds;

// What is written of each photo: the EXIF block and the start of the picture. The rest of the
// file, up to a camera's size, is left as a hole: nothing here reads that far.
constexpr std::size_t kWrittenHead = 128 * 1024;

// Camera photos of a few kinds, as a folder of them holds: both byte orders, thumbnails of several
// sizes or none, Japanese and Latin descriptions, a third with a phone's GPS IFD, files of 2 to 6 MB.
fixture::CameraShot Shot(int i, std::size_t& fileSize) {
  fixture::CameraShot shot;
  shot.order = i % 2 ? fixture::ByteOrder::kMotorola : fixture::ByteOrder::kIntel;
  const std::size_t thumbnails[] = {0, 6 * 1024, 12 * 1024, 24 * 1024, 40 * 1024};
  if (thumbnails[i % 5] > 0) shot.thumbnail = fixture::FakeJpeg(thumbnails[i % 5]);
  shot.description = i % 3 == 0 ? "運動会 二〇〇四年" : "DIGITAL CAMERA";
  shot.exposureDenominator = 30 + static_cast<std::uint32_t>(i % 7) * 50;
  shot.fNumberTenths = 28 + static_cast<std::uint32_t>(i % 4) * 7;
  shot.iso = static_cast<std::uint16_t>(100 << (i % 4));
  shot.flash = i % 6 == 0 ? 0x19 : 0x10;
  // A third carry the position a phone records, somewhere in Japan.
  shot.gps = i % 3 == 1;
  shot.latitudeMicro = 31000000 + i * 9973 % 14000000;
  shot.longitudeMicro = 129000000 + i * 7919 % 16000000;
  fileSize = (2 + static_cast<std::size_t>(i % 5)) * 1024 * 1024;
  return shot;
}

enum class Layout { kExifFirst, kJfifFirst };

fixture::Bytes SegmentsBeforeExif(Layout layout, int i) {
  if (layout == Layout::kExifFirst) return {};
  fixture::Bytes before = fixture::JfifApp0();
  const fixture::Bytes more = i % 3 == 1   ? fixture::IccApp2(3144)
                              : i % 3 == 2 ? fixture::XmpApp1(4000)
                                           : fixture::Bytes{};
  before.insert(before.end(), more.begin(), more.end());
  return before;
}

class PhotoFolder {
 public:
  PhotoFolder(int files, Layout layout) : folder_("kamvista-bench-dump") {
    for (int i = 0; i < files; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "DSC%05d.JPG", i + 1);
      std::size_t size = 0;
      const fixture::CameraShot shot = Shot(i, size);
      const fixture::Bytes head = bench::CameraPhoto(shot, kWrittenHead, SegmentsBeforeExif(layout, i));
      const std::string path = (folder_.path() / name).string();
      fixture::WriteFile(path, head);
      if (::truncate(path.c_str(), static_cast<off_t>(std::max(size, head.size()))) != 0) {
        throw std::runtime_error("cannot size " + path);
      }
      paths_.push_back(path);
    }
  }
  const fs::path& folder() const { return folder_.path(); }
  const std::vector<std::string>& paths() const { return paths_; }

 private:
  bench::TempFolder folder_;
  std::vector<std::string> paths_;
};

double BareIo(const std::vector<std::string>& paths) {
  auto buffer = std::make_unique<std::uint8_t[]>(bench::kHeadRead);
  const Clock::time_point start = Clock::now();
  for (const std::string& path : paths) {
    if (!bench::BareRead(path, buffer.get())) throw std::runtime_error("cannot open " + path);
  }
  return Seconds(start);
}

double ReaderAlone(const std::vector<std::string>& paths, CExifReader& reader) {
  const Clock::time_point start = Clock::now();
  for (const std::string& path : paths) {
    if (!reader.Read(path)) throw std::runtime_error("the reader failed on " + path);
  }
  return Seconds(start);
}

// One kamvista-dump process with `argument` (the folder, or an option), its output written to
// `listing` as a user's `kamvista-dump FOLDER > listing` would.
std::string gTool = KAMVISTA_DUMP_EXE;

double Dump(const std::string& argument, const fs::path& listing) {
  const bench::ChildRun run = bench::RunChild({gTool, argument}, listing.string());
  if (run.exitCode != 0) throw std::runtime_error("kamvista-dump failed: " + argument);
  return run.seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int files = bench::Option(argc, argv, "--files", 1000);
  const int runs = bench::Option(argc, argv, "--runs", 7);
  if (const char* tool = bench::Option(argc, argv, "--tool")) gTool = tool;
  if (files <= 0 || runs <= 0) {
    std::fprintf(stderr, "usage: kamvista_bench_dump [--files N] [--runs R] [--tool PATH] [--any-cpu]\n");
    return 2;
  }
  bench::StayOnThisCpuUnlessAsked(argc, argv, "kamvista_bench_dump");  // and the processes it starts
  try {
    const Layout layouts[] = {Layout::kExifFirst, Layout::kJfifFirst};
    const char* const names[] = {"EXIF first", "JFIF first"};
    double readOverBare[2], dumpOverBareRatio[2], dumpToFileOverBare[2];
    for (int set = 0; set < 2; ++set) {
      const PhotoFolder photos(files, layouts[set]);
      const fs::path listing = photos.folder() / "listing.txt";  // not a photo name: the dump skips it
      auto reader = std::make_unique<CExifReader>();

      // A round to fill the page cache and the dynamic loader's; it is not counted.
      BareIo(photos.paths());
      ReaderAlone(photos.paths(), *reader);
      const std::string folder = photos.folder().string();
      Dump(folder, listing);

      std::vector<double> bare, read, start, dump, dumpToFile, dumpOverBare;
      for (int run = 0; run < runs; ++run) {
        bare.push_back(BareIo(photos.paths()));
        read.push_back(ReaderAlone(photos.paths(), *reader));
        start.push_back(Dump("--version", "/dev/null"));
        dump.push_back(Dump(folder, "/dev/null"));
        dumpToFile.push_back(Dump(folder, listing));
        dumpOverBare.push_back(dump.back() / bare.back());
      }
      std::printf("%s over %d camera photos, %s (2-6 MB, one process), %d rounds; listing %ju bytes\n",
                  gTool.c_str(), files, names[set], runs,
                  static_cast<std::uintmax_t>(fs::file_size(listing)));
      std::printf("  %-40s %9.2f ms\n", "bare I/O: open, read 64 KiB, close", Median(bare) * 1e3);
      std::printf("  %-40s %9.2f ms\n", "CExifReader::Read on each", Median(read) * 1e3);
      std::printf("  %-40s %9.2f ms\n", "kamvista-dump --version (start, exit)", Median(start) * 1e3);
      std::printf("  %-40s %9.2f ms\n", "kamvista-dump FOLDER > /dev/null", Median(dump) * 1e3);
      std::printf("  %-40s %9.2f ms\n\n", "kamvista-dump FOLDER > listing file", Median(dumpToFile) * 1e3);
      readOverBare[set] = Median(read) / Median(bare);
      dumpOverBareRatio[set] = Median(dumpOverBare);
      dumpToFileOverBare[set] = Median(dumpToFile) / Median(bare);
    }
    std::printf("Ratios of wall time (same run; the tool's per round):  %12s %12s\n", names[0], names[1]);
    std::printf("  %-52s %12.3f %12.3f\n", "reader alone / bare I/O", readOverBare[0], readOverBare[1]);
    std::printf("  %-52s %12.3f %12.3f   target < 2.0: %s\n", "kamvista-dump / bare I/O",
                dumpOverBareRatio[0], dumpOverBareRatio[1],
                dumpOverBareRatio[0] < 2.0 && dumpOverBareRatio[1] < 2.0 ? "met" : "MISSED");
    std::printf("  %-52s %12.3f %12.3f\n", "kamvista-dump into a file / bare I/O", dumpToFileOverBare[0],
                dumpToFileOverBare[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kamvista_bench_dump: %s\n", error.what());
    return 1;
  }
  return 0;
}
