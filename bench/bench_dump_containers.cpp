// How long kamvista-dump takes to list a folder of photos of a container other than JPEG, for three
// folders of real-sized files, each with a camera's EXIF: 1,000 HEIC from a phone, 1,000 raw files
// (DNG and the raw formats built on TIFF) and 1,000 PNG; next to `exiv2 -pv` listing the same files
// and to the bare cost of opening each file, reading the bytes the reader needs of it and closing it,
// all measured in the same run.
//
//     kamvista_bench_dump_containers [--files N] [--runs R] [--tool PATH] [--exiv2 PATH]
//
// The files are written sparse (sparse_write.h): what the picture or sensor data would fill is holes,
// which read as zeros. A thousand raw files of 20 to 28 MB then take some megabytes of disk and are
// written in a second; nothing a reader of the EXIF needs lies in the holes.
//
// Bytes. Before anything is timed, the reader (the one the tool is built from) reads each file in this
// process through a source that keeps the ranges it asked for (asked_ranges.h): the bytes the locator
// and the walker must have. The bare-I/O baseline reads those ranges, with open, pread and close, in
// as few reads as bring them (ranges less than a page apart in one: bare_io.h). What kamvista-dump itself
// reads of a file (its source reads ahead in whole steps) is the kernel's count of the bytes its read calls
// returned (rchar of /proc/PID/io) in a run on that file alone, less the count of a run with nothing to list
// (--version), which is the dynamic loader's reading of the libraries: no tracer in between, and every byte
// the tool read, whatever read it.
//
// exiv2 gets all the files of a folder in one process, `exiv2 -pv FILE...`, as a user lists a folder
// with it; a process per file would add a thousand process starts to its time and measure those.
// Where it lists no EXIF for a container (its build reads no HEIF, say), the table says so and it is
// timed on the other folders only. It writes every value whole, and a maker note of a maker it does
// not know (these cameras') as its bytes, a number each: of the raw files' notes of 8 to 40 KB that
// is most of its time (about 1 ms a file with 8 KB, 3 with 40). kamvista-dump writes a note's text.
//
// Each folder: one round that fills the page cache (not counted), then R rounds (default 7) of the
// three in turn, output to /dev/null; the medians, and the median of each round's ratios, are
// printed with the targets.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/asked_ranges.h"
#include "bench/bare_io.h"
#include "bench/child_process.h"
#include "bench/container_photos.h"
#include "bench/options.h"
#include "bench/sparse_write.h"
#include "bench/temp_folder.h"
#include "bench/timing.h"
#include "exif/exif_reader.h"
#include "exif/file_byte_source.h"

namespace {

namespace fs = std::filesystem;
using bench::FileRange;

std::string gTool = KAMVISTA_DUMP_EXE;
std::string gExiv2 = "/usr/bin/exiv2";

constexpr double kExiv2Target = 10;  // exiv2's time over ours, at least
constexpr double kBareTarget = 3;    // ours over bare I/O, below

struct PhotoKind {
  const char* name;
  bench::ContainerPhoto (*make)(int);
};
const PhotoKind kKinds[] = {
    {"HEIC (phone)", bench::PhoneHeic},
    {"DNG/raw", bench::CameraRaw},
    {"PNG", bench::EditedPng},
};

class PhotoFolder {
 public:
  PhotoFolder(int files, const PhotoKind& kind) : folder_("kamvista-bench-containers") {
    for (int i = 0; i < files; ++i) {
      const bench::ContainerPhoto photo = kind.make(i);
      const std::string path = (folder_.path() / photo.name).string();
      bench::WriteSparse(path, photo.file);
      paths_.push_back(path);
      apparent_ += photo.file.size;
      onDisk_ += bench::BytesOnDisk(path);
    }
  }

  const fs::path& folder() const { return folder_.path(); }
  const std::vector<std::string>& paths() const { return paths_; }
  std::uint64_t apparent() const { return apparent_; }
  std::uint64_t onDisk() const { return onDisk_; }

 private:
  bench::TempFolder folder_;
  std::vector<std::string> paths_;
  std::uint64_t apparent_ = 0;
  std::uint64_t onDisk_ = 0;
};

struct Spread {
  double mean = 0;
  std::uint64_t max = 0;
};

Spread SpreadOf(const std::vector<std::uint64_t>& values) {
  Spread spread;
  for (std::uint64_t value : values) {
    spread.mean += static_cast<double>(value) / static_cast<double>(values.size());
    spread.max = std::max(spread.max, value);
  }
  return spread;
}

// The ranges the reader asks for of each file, listing it as the tool does (no thumbnail copied).
std::vector<std::vector<FileRange>> AskedOfEach(const std::vector<std::string>& paths) {
  auto reader = std::make_unique<CExifReader>();
  reader->m_keepThumbnail = false;
  FileByteSource file(CExifReader::kLongestHead);
  std::vector<std::vector<FileRange>> asked;
  for (const std::string& path : paths) {
    if (!file.Open(path, 0)) throw std::runtime_error("cannot open " + path);
    bench::AskedRanges recorder(file);
    const bool listed = reader->ReadFrom(recorder, path);
    file.Close();
    // A listing of the file line alone means the reader found no EXIF block in the container.
    if (!listed || reader->m_lines.size() < 2) {
      throw std::runtime_error("the reader lists no EXIF of " + path + ": it does not read this container");
    }
    asked.push_back(recorder.ranges());
  }
  return asked;
}

double BareIo(const std::vector<std::string>& paths, const std::vector<std::vector<FileRange>>& reads) {
  std::uint64_t longest = 0;
  for (const auto& ranges : reads) {
    for (const FileRange& range : ranges) longest = std::max(longest, range.length);
  }
  auto buffer = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(longest));
  const bench::Clock::time_point start = bench::Clock::now();
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (!bench::BareReadRanges(paths[i], reads[i], buffer.get()))
      throw std::runtime_error("cannot read " + paths[i]);
  }
  return bench::Seconds(start);
}

double Dump(const std::string& argument, const std::string& listing) {
  const bench::ChildRun run = bench::RunChild({gTool, argument}, listing);
  if (run.exitCode != 0) throw std::runtime_error("kamvista-dump failed: " + argument);
  return run.seconds;
}

// How many lines of `file` begin with `text`.
int LinesBeginning(const fs::path& file, const std::string& text) {
  std::ifstream in(file);
  int count = 0;
  for (std::string line; std::getline(in, line);) count += line.compare(0, text.size(), text) == 0;
  return count;
}

// How many lines of exiv2's listing in `file` give IFD0's Make (0x010f), whatever group its
// container's IFD0 is named after: one a file whose EXIF it read.
int Exiv2MakeLines(const fs::path& file) {
  std::ifstream in(file);
  int count = 0;
  for (std::string line; std::getline(in, line);) {
    const std::size_t tag = line.find("0x010f ");
    count += tag != std::string::npos && line.find(" Make ", tag) != std::string::npos;
  }
  return count;
}

std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// What kamvista-dump reads of each file, run on it alone; empty where the system keeps no count.
std::vector<std::uint64_t> DumpReads(const std::vector<std::string>& paths) {
  const bench::ChildRun idle = bench::RunChild({gTool, "--version"}, "/dev/null");
  std::vector<std::uint64_t> reads;
  if (!idle.readCounted) return reads;
  for (const std::string& path : paths) {
    const bench::ChildRun run = bench::RunChild({gTool, path}, "/dev/null");
    if (run.exitCode != 0 || !run.readCounted) throw std::runtime_error("kamvista-dump failed: " + path);
    reads.push_back(run.bytesRead > idle.bytesRead ? run.bytesRead - idle.bytesRead : 0);
  }
  return reads;
}

std::vector<std::string> Exiv2Command(const std::vector<std::string>& paths) {
  std::vector<std::string> argv = {gExiv2, "-pv"};
  argv.insert(argv.end(), paths.begin(), paths.end());
  return argv;
}

struct Figures {
  std::string name;
  int files = 0;
  std::uint64_t apparent = 0, onDisk = 0;
  double written = 0;  // seconds to write the folder
  Spread asked, bareRead, bareCalls, dumpRead;
  bool dumpReadCounted = false;
  int exiv2Listed = 0;    // files whose Make exiv2 listed
  std::string exiv2Note;  // why exiv2 is not timed, or what it said
  double bare = 0, start = 0, dump = 0, exiv2 = 0;
  double dumpOverBare = 0, exiv2OverDump = 0;
};

// One run of each program over the folder, not timed (it fills the caches): kamvista-dump must list
// every file, and how many exiv2 lists says whether it reads the container. Their listings are removed
// at once, so that writing them back to disk does not go on while the others are timed.
void CheckListings(const PhotoFolder& photos, Figures& figures) {
  // Not photo names: the tool's folder scan leaves these out.
  const fs::path listing = photos.folder() / "listing.txt";
  const fs::path exiv2Listing = photos.folder() / "exiv2.txt";
  const fs::path exiv2Errors = photos.folder() / "exiv2-errors.txt";
  const std::string folder = photos.folder().string();
  Dump(folder, listing.string());
  // The listing is UTF-8 and this file's strings are code page 932.
  const int listed = LinesBeginning(listing, u8"画像ファイル：");
  fs::remove(listing);
  if (listed != figures.files) {
    throw std::runtime_error("kamvista-dump listed " + std::to_string(listed) + " of the " +
                             std::to_string(figures.files) + " files of " + folder);
  }
  bench::ChildRun check;
  try {
    check = bench::RunChild(Exiv2Command(photos.paths()), exiv2Listing.string(), exiv2Errors.string());
  } catch (const std::runtime_error& error) {
    figures.exiv2Note = error.what();
    return;
  }
  figures.exiv2Listed = Exiv2MakeLines(exiv2Listing);
  if (figures.exiv2Listed < figures.files) {
    figures.exiv2Note = "exiv2 listed the EXIF of " + std::to_string(figures.exiv2Listed) + " of " +
                        std::to_string(figures.files) + " files (exit " + std::to_string(check.exitCode) +
                        "): " + FirstLine(exiv2Errors);
  }
  fs::remove(exiv2Listing);
  fs::remove(exiv2Errors);
}

Figures Measure(const PhotoKind& kind, int files, int runs) {
  Figures figures;
  figures.name = kind.name;
  figures.files = files;
  const bench::Clock::time_point writing = bench::Clock::now();
  const PhotoFolder photos(files, kind);
  figures.written = bench::Seconds(writing);
  figures.apparent = photos.apparent();
  figures.onDisk = photos.onDisk();
  const std::vector<std::string>& paths = photos.paths();

  const std::vector<std::vector<FileRange>> asked = AskedOfEach(paths);
  std::vector<std::vector<FileRange>> bareReads;
  std::vector<std::uint64_t> askedBytes, bareBytes, bareCalls;
  for (const auto& ranges : asked) {
    bareReads.push_back(bench::BareReads(ranges));
    askedBytes.push_back(bench::TotalLength(ranges));
    bareBytes.push_back(bench::TotalLength(bareReads.back()));
    bareCalls.push_back(bareReads.back().size());
  }
  figures.asked = SpreadOf(askedBytes);
  figures.bareRead = SpreadOf(bareBytes);
  figures.bareCalls = SpreadOf(bareCalls);
  const std::vector<std::uint64_t> reads = DumpReads(paths);
  figures.dumpReadCounted = !reads.empty();
  if (figures.dumpReadCounted) figures.dumpRead = SpreadOf(reads);

  const std::string folder = photos.folder().string();
  CheckListings(photos, figures);
  const bool timeExiv2 = figures.exiv2Listed > 0;
  BareIo(paths, bareReads);  // the reading round, which fills the page cache with what is read

  std::vector<double> bare, start, dump, exiv2, dumpOverBare, exiv2OverDump;
  for (int run = 0; run < runs; ++run) {
    bare.push_back(BareIo(paths, bareReads));
    start.push_back(Dump("--version", "/dev/null"));
    dump.push_back(Dump(folder, "/dev/null"));
    dumpOverBare.push_back(dump.back() / bare.back());
    if (timeExiv2) {
      exiv2.push_back(bench::RunChild(Exiv2Command(paths), "/dev/null", "/dev/null").seconds);
      exiv2OverDump.push_back(exiv2.back() / dump.back());
    }
  }
  figures.bare = bench::Median(bare);
  figures.start = bench::Median(start);
  figures.dump = bench::Median(dump);
  figures.dumpOverBare = bench::Median(dumpOverBare);
  if (timeExiv2) {
    figures.exiv2 = bench::Median(exiv2);
    figures.exiv2OverDump = bench::Median(exiv2OverDump);
  }
  return figures;
}

template <class... Values>
std::string Format(const char* format, Values... values) {
  char text[64];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

std::string Size(double bytes) {
  if (bytes >= 1e9) return Format("%.1f GB", bytes / 1e9);
  if (bytes >= 1e6) return Format("%.1f MB", bytes / 1e6);
  return Format("%.1f KB", bytes / 1e3);
}

std::string Verdict(double ratio, bool met) { return Format("%.2f %s", ratio, met ? "met" : "MISSED"); }

void Row(const char* label, const std::vector<Figures>& sets,
         const std::function<std::string(const Figures&)>& cell) {
  std::printf("  %-44s", label);
  for (const Figures& set : sets) std::printf(" %20s", cell(set).c_str());
  std::printf("\n");
}

void Print(const std::vector<Figures>& sets, int runs) {
  std::printf(
      "%s over folders of photos in other containers, %d rounds (medians; ratios: the median of\n"
      "each round's). Files written sparse: holes where the picture or the sensor data would be, which no\n"
      "EXIF reader reads. Bare I/O, in this process: open, pread the ranges the reader asked for (those\n"
      "less than a page apart in one read), close. Bytes kamvista-dump reads: rchar of /proc/PID/io in a\n"
      "run on each file alone, less a --version run's. exiv2 (%s): one `exiv2 -pv FILE...` process\n"
      "for all the files of a folder (batched, not a process per file). All output to /dev/null.\n\n",
      gTool.c_str(), runs, gExiv2.c_str());
  std::printf("  %-44s", "");
  for (const Figures& set : sets) std::printf(" %20s", set.name.c_str());
  std::printf("\n");
  Row("files", sets, [](const Figures& f) { return std::to_string(f.files); });
  Row("file size, mean", sets,
      [](const Figures& f) { return Size(static_cast<double>(f.apparent) / f.files); });
  Row("folder: apparent size / on disk", sets, [](const Figures& f) {
    return Size(static_cast<double>(f.apparent)) + " / " + Size(static_cast<double>(f.onDisk));
  });
  Row("folder written in", sets, [](const Figures& f) { return Format("%.2f s", f.written); });
  Row("bytes the reader asks for per file, mean/max", sets,
      [](const Figures& f) { return Size(f.asked.mean) + "/" + Size(static_cast<double>(f.asked.max)); });
  Row("bare I/O's reads per file, mean/max", sets, [](const Figures& f) {
    return Format("%.1f/%ju", f.bareCalls.mean, static_cast<std::uintmax_t>(f.bareCalls.max));
  });
  Row("bytes they read per file, mean/max", sets, [](const Figures& f) {
    return Size(f.bareRead.mean) + "/" + Size(static_cast<double>(f.bareRead.max));
  });
  Row("bytes kamvista-dump reads per file, mean/max", sets, [](const Figures& f) {
    if (!f.dumpReadCounted) return std::string("not counted here");
    return Size(f.dumpRead.mean) + "/" + Size(static_cast<double>(f.dumpRead.max));
  });
  Row("bare I/O: open, those reads, close", sets,
      [](const Figures& f) { return Format("%.2f ms", f.bare * 1e3); });
  Row("kamvista-dump --version (start, exit)", sets,
      [](const Figures& f) { return Format("%.2f ms", f.start * 1e3); });
  Row("kamvista-dump FOLDER > /dev/null", sets,
      [](const Figures& f) { return Format("%.2f ms", f.dump * 1e3); });
  Row("exiv2 -pv FILE... > /dev/null", sets, [](const Figures& f) {
    return f.exiv2Listed > 0 ? Format("%.2f ms", f.exiv2 * 1e3) : std::string("cannot read");
  });
  Row("exiv2 / kamvista-dump       target >= 10", sets, [](const Figures& f) {
    return f.exiv2Listed > 0 ? Verdict(f.exiv2OverDump, f.exiv2OverDump >= kExiv2Target)
                             : std::string("not timed");
  });
  Row("kamvista-dump / bare I/O    target < 3", sets,
      [](const Figures& f) { return Verdict(f.dumpOverBare, f.dumpOverBare < kBareTarget); });
  for (const Figures& f : sets) {
    if (!f.exiv2Note.empty()) std::printf("  %s: %s\n", f.name.c_str(), f.exiv2Note.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int files = bench::Option(argc, argv, "--files", 1000);
  const int runs = bench::Option(argc, argv, "--runs", 7);
  if (const char* tool = bench::Option(argc, argv, "--tool")) gTool = tool;
  if (const char* exiv2 = bench::Option(argc, argv, "--exiv2")) gExiv2 = exiv2;
  if (files <= 0 || runs <= 0) {
    std::fprintf(
        stderr,
        "usage: kamvista_bench_dump_containers [--files N] [--runs R] [--tool PATH] [--exiv2 PATH]\n");
    return 2;
  }
  try {
    std::vector<Figures> sets;
    for (const PhotoKind& kind : kKinds) sets.push_back(Measure(kind, files, runs));
    Print(sets, runs);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kamvista_bench_dump_containers: %s\n", error.what());
    return 1;
  }
  return 0;
}
