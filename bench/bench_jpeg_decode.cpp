// How long decoding one camera-sized photo takes with our decode core, next to TurboJPEG asked for the
// same output (fast DCT, plain upsampling, bottom-up BGR rows of the same 4-byte-aligned stride) at
// the same reductions. Both libraries are the same libjpeg-turbo underneath, so the ratio shows what
// our wrapping costs, not a difference between decoders. The ratios printed at the end come from this
// run's own medians; the peak memory figures come from separate child processes, each decoding once.
//
// Fairness: each side's output buffer is allocated and touched once, outside the timed loop, and reused;
// TurboJPEG also keeps one handle for the run and, when reading a file, one input buffer. Our decode
// creates its libjpeg object on every call, as the viewer does, so any cost of that is counted.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/buffer_target.h"
#include "bench/camera_picture.h"
#include "bench/temp_photo.h"
#include "fixture/exif_builder.h"
#include "fixture/jpeg_writer.h"
#include "picture/jpeg_decode.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kQuality = 90;
constexpr int kReductions[] = {1, 2, 4, 8};
constexpr double kTarget = 1.05;
constexpr int kTurboFlags = TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE | TJFLAG_BOTTOMUP;

fixture::JpegPicture CameraLikePicture() { return bench::CameraLikePicture(kWidth, kHeight, kQuality); }

std::size_t OutputBytes(int n) {
  const picture::PixelSize size = picture::ReducedSize(kWidth, kHeight, n);
  return picture::StrideOf(size.width) * static_cast<std::size_t>(size.height);
}

using bench::BufferTarget;
using bench::TouchedBuffer;

struct TurboHandle {
  tjhandle handle = tjInitDecompress();
  TurboHandle() {
    if (handle == nullptr) throw std::runtime_error("tjInitDecompress failed");
  }
  ~TurboHandle() { tjDestroy(handle); }
  TurboHandle(const TurboHandle&) = delete;
  TurboHandle& operator=(const TurboHandle&) = delete;
};

// TurboJPEG's own scaling factor for 1/n, so its output size is computed its way, not ours.
tjscalingfactor TurboFactor(int n) {
  int count = 0;
  const tjscalingfactor* factors = tjGetScalingFactors(&count);
  for (int i = 0; i < count; ++i) {
    if (factors[i].num == 1 && factors[i].denom == n) return factors[i];
  }
  throw std::runtime_error("TurboJPEG has no scaling factor 1/" + std::to_string(n));
}

struct TurboOutput {
  int width;
  int height;
  int pitch;
};

TurboOutput TurboSize(int n) {
  const tjscalingfactor factor = TurboFactor(n);
  const int width = TJSCALED(kWidth, factor);
  const int height = TJSCALED(kHeight, factor);
  return {width, height, static_cast<int>(picture::StrideOf(width))};
}

bool TurboDecode(tjhandle handle, const std::uint8_t* data, std::size_t length, int n, std::uint8_t* out) {
  const TurboOutput size = TurboSize(n);
  return tjDecompress2(handle, data, static_cast<unsigned long>(length), out, size.width, size.pitch,
                       size.height, TJPF_BGR, kTurboFlags) == 0;
}

bool ReadWholeFile(const std::string& path, std::uint8_t* buffer, std::size_t capacity, std::size_t* length) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  *length = std::fread(buffer, 1, capacity, file);
  const bool whole = std::feof(file) || std::fgetc(file) == EOF;
  std::fclose(file);
  return whole;
}

std::string BenchName(const char* side, int n) { return std::string(side) + "/n" + std::to_string(n); }

const char kOursMemory[] = "ours_memory";
const char kTurboMemory[] = "turbojpeg_memory";
const char kOursFile[] = "ours_file";
const char kTurboFile[] = "turbojpeg_file_read_then_decode";

void BM_OursMemory(benchmark::State& state, const fixture::Bytes* photo, int n) {
  const std::size_t size = OutputBytes(n);
  auto out = TouchedBuffer(size);
  BufferTarget target(out.get(), size);
  for (auto _ : state) {
    if (!picture::DecodeJpegMemory(photo->data(), photo->size(), n, target)) {
      state.SkipWithError("DecodeJpegMemory failed");
      break;
    }
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
  }
}

void BM_TurboMemory(benchmark::State& state, const fixture::Bytes* photo, int n) {
  auto out = TouchedBuffer(OutputBytes(n));
  TurboHandle turbo;
  for (auto _ : state) {
    if (!TurboDecode(turbo.handle, photo->data(), photo->size(), n, out.get())) {
      state.SkipWithError(tjGetErrorStr2(turbo.handle));
      break;
    }
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
  }
}

void BM_OursFile(benchmark::State& state, const std::string* path, int n) {
  const std::size_t size = OutputBytes(n);
  auto out = TouchedBuffer(size);
  BufferTarget target(out.get(), size);
  for (auto _ : state) {
    const bool decoded = picture::DecodeJpegFile(path->c_str(), n, target);
    if (!decoded) {
      state.SkipWithError("DecodeJpegFile failed");
      break;
    }
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
  }
}

void BM_TurboFile(benchmark::State& state, const std::string* path, std::size_t fileSize, int n) {
  auto out = TouchedBuffer(OutputBytes(n));
  auto input = TouchedBuffer(fileSize);
  TurboHandle turbo;
  for (auto _ : state) {
    std::size_t length = 0;
    if (!ReadWholeFile(*path, input.get(), fileSize, &length) ||
        !TurboDecode(turbo.handle, input.get(), length, n, out.get())) {
      state.SkipWithError("reading or decoding the file failed");
      break;
    }
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
  }
}

// ---- Peak memory -------------------------------------------------------------------------------
// Measured in a fresh process that does nothing but read the photo and decode it once, so the
// benchmark's own photo making and buffers don't mask the decode's high-water mark.

const char kPeakFlag[] = "--kamvista_peak_child";
const char kPairsFlag[] = "--kamvista_pairs=";

long ResidentKb() {
  long pages = 0;
  long resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return -1;
  const int got = std::fscanf(statm, "%ld %ld", &pages, &resident);
  std::fclose(statm);
  return got == 2 ? resident * (::sysconf(_SC_PAGESIZE) / 1024) : -1;
}

long PeakKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Prints "<resident before> <peak before> <peak after>" in KiB. The output buffer is allocated, not
// touched, before the first figure: its pages count only as the decode writes them, on both sides.
int PeakChild(const std::string& mode, int n, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 2;
  std::fseek(file, 0, SEEK_END);
  const long fileSize = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  std::vector<std::uint8_t> photo;
  if (mode != "ours_file") {
    photo.resize(static_cast<std::size_t>(fileSize));
    if (std::fread(photo.data(), 1, photo.size(), file) != photo.size()) return 2;
  }
  const std::size_t size = OutputBytes(n);
  std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[size]);
  tjhandle turbo = mode == "turbojpeg" ? tjInitDecompress() : nullptr;
  BufferTarget target(out.get(), size);

  const long residentBefore = ResidentKb();
  const long peakBefore = PeakKb();
  bool decoded = false;
  if (mode == "ours_memory") {
    decoded = picture::DecodeJpegMemory(photo.data(), photo.size(), n, target);
  } else if (mode == "ours_file") {
    decoded = picture::DecodeJpegFile(path.c_str(), n, target);
  } else if (mode == "turbojpeg") {
    decoded = TurboDecode(turbo, photo.data(), photo.size(), n, out.get());
  }
  const long peakAfter = PeakKb();
  benchmark::DoNotOptimize(out.get());
  if (turbo != nullptr) tjDestroy(turbo);
  std::fclose(file);
  if (!decoded) return 3;
  std::printf("%ld %ld %ld\n", residentBefore, peakBefore, peakAfter);
  return 0;
}

struct PeakFigures {
  bool ok = false;
  long residentBeforeKb = 0;
  long peakBeforeKb = 0;
  long peakAfterKb = 0;
};

PeakFigures MeasurePeak(const std::string& self, const char* mode, int n, const std::string& path) {
  PeakFigures figures;
  const std::string command =
      "'" + self + "' " + kPeakFlag + " " + mode + " " + std::to_string(n) + " '" + path + "'";
  std::FILE* child = ::popen(command.c_str(), "r");
  if (child == nullptr) return figures;
  figures.ok = std::fscanf(child, "%ld %ld %ld", &figures.residentBeforeKb, &figures.peakBeforeKb,
                           &figures.peakAfterKb) == 3;
  figures.ok = ::pclose(child) == 0 && figures.ok;
  return figures;
}

void PrintPeak(const std::string& self, const char* label, const char* mode, int n, const std::string& path) {
  const PeakFigures f = MeasurePeak(self, mode, n, path);
  const double outputMb = static_cast<double>(OutputBytes(n)) / (1024 * 1024);
  if (!f.ok) {
    std::printf("  %-22s n=%d   measurement failed\n", label, n);
    return;
  }
  const double peakMb = f.peakAfterKb / 1024.0;
  const double growthMb = (f.peakAfterKb - f.residentBeforeKb) / 1024.0;
  // If the decode never raised the high-water mark, its growth is at most what is shown.
  const char* bound = f.peakAfterKb > f.peakBeforeKb ? " " : "<";
  std::printf("  %-22s n=%d  %8.1f  %s%8.2f  %8.2f  %+9.2f\n", label, n, peakMb, bound, growthMb, outputMb,
              growthMb - outputMb);
}

// ---- Report ------------------------------------------------------------------------------------

// Prints as the console reporter does and keeps each benchmark's median wall and CPU time per decode
// (the single run's figures when there are no repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      if (!median && medians_.count(name) != 0) continue;  // keep a median already seen
      const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
      Figures& f = figures_[name];
      f.wall = run.GetAdjustedRealTime() / unit;
      f.cpu = run.GetAdjustedCPUTime() / unit;
      if (median) medians_[name] = true;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatio(int n, const char* ours, const char* other) const {
    const auto a = figures_.find(BenchName(ours, n));
    const auto b = figures_.find(BenchName(other, n));
    if (a == figures_.end() || b == figures_.end() || b->second.wall <= 0 || b->second.cpu <= 0) {
      std::printf("  n=%d   n/a (not run)\n", n);
      return;
    }
    const double wall = a->second.wall / b->second.wall;
    const double cpu = a->second.cpu / b->second.cpu;
    std::printf("  n=%d  %9.2f  %9.2f   %6.3f   %6.3f   <= %.2f: %s\n", n, a->second.wall * 1e3,
                b->second.wall * 1e3, wall, cpu, kTarget, wall <= kTarget ? "met" : "MISSED");
  }

 private:
  struct Figures {
    double wall = 0;
    double cpu = 0;
  };
  std::map<std::string, Figures> figures_;
  std::map<std::string, bool> medians_;
};

// Same library, same settings: the two outputs should be identical. If they were not, the timings
// would not be comparing like with like.
bool SameOutput(const fixture::Bytes& photo, int n) {
  const std::size_t size = OutputBytes(n);
  auto ours = TouchedBuffer(size);
  auto theirs = TouchedBuffer(size);
  BufferTarget target(ours.get(), size);
  TurboHandle turbo;
  const TurboOutput turboSize = TurboSize(n);
  const picture::PixelSize oursSize = picture::ReducedSize(kWidth, kHeight, n);
  return turboSize.width == oursSize.width && turboSize.height == oursSize.height &&
         picture::DecodeJpegMemory(photo.data(), photo.size(), n, target) &&
         TurboDecode(turbo.handle, photo.data(), photo.size(), n, theirs.get()) &&
         std::memcmp(ours.get(), theirs.get(), size) == 0;
}

// ---- Paired decodes ----------------------------------------------------------------------------
// On a busy machine a burst of other work can land on one side's repetitions and not the other's.
// Here each pair decodes once with each side, back to back and in alternating order, and the ratio
// is taken within the pair; the median over the pairs is then hardly moved by such bursts.

double Seconds(clockid_t clock) {
  timespec t{};
  ::clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

struct Timed {
  double wall;
  double cpu;
};

template <typename Decode>
Timed TimeOnce(Decode&& decode) {
  const double wall = Seconds(CLOCK_MONOTONIC);
  const double cpu = Seconds(CLOCK_THREAD_CPUTIME_ID);
  if (!decode()) throw std::runtime_error("a paired decode failed");
  return {Seconds(CLOCK_MONOTONIC) - wall, Seconds(CLOCK_THREAD_CPUTIME_ID) - cpu};
}

template <typename Ours, typename Theirs>
void PrintPaired(int n, int pairs, Ours&& ours, Theirs&& theirs) {
  for (int i = 0; i < 2; ++i) {  // warm the caches and the allocator on both sides
    ours();
    theirs();
  }
  std::vector<double> oursWall, theirsWall, wallRatio, cpuRatio;
  for (int i = 0; i < pairs; ++i) {
    Timed a{};
    Timed b{};
    if (i % 2 == 0) {
      a = TimeOnce(ours);
      b = TimeOnce(theirs);
    } else {
      b = TimeOnce(theirs);
      a = TimeOnce(ours);
    }
    oursWall.push_back(a.wall);
    theirsWall.push_back(b.wall);
    wallRatio.push_back(a.wall / b.wall);
    cpuRatio.push_back(a.cpu / b.cpu);
  }
  const double wall = Median(wallRatio);
  std::printf(
      "  n=%d  %9.2f  %9.2f   %6.3f   %6.3f   %5.3f..%5.3f   <= %.2f: %s\n", n, Median(oursWall) * 1e3,
      Median(theirsWall) * 1e3, wall, Median(cpuRatio), *std::min_element(wallRatio.begin(), wallRatio.end()),
      *std::max_element(wallRatio.begin(), wallRatio.end()), kTarget, wall <= kTarget ? "met" : "MISSED");
}

void PrintPairedTables(const fixture::Bytes& photo, const std::string& path, int pairs) {
  TurboHandle turbo;
  auto input = TouchedBuffer(photo.size());
  std::printf(
      "\nOurs / TurboJPEG, %d paired decodes each (median of the per-pair ratios; range of the wall "
      "ratio):\n",
      pairs);
  std::printf("  in memory  ours ms  turbo ms     wall      cpu   wall range     target\n");
  for (int n : kReductions) {
    const std::size_t size = OutputBytes(n);
    auto ours = TouchedBuffer(size);
    auto theirs = TouchedBuffer(size);
    BufferTarget target(ours.get(), size);
    PrintPaired(
        n, pairs, [&] { return picture::DecodeJpegMemory(photo.data(), photo.size(), n, target); },
        [&] { return TurboDecode(turbo.handle, photo.data(), photo.size(), n, theirs.get()); });
  }
  std::printf("  from file  ours ms  turbo ms     wall      cpu   wall range     target\n");
  for (int n : kReductions) {
    const std::size_t size = OutputBytes(n);
    auto ours = TouchedBuffer(size);
    auto theirs = TouchedBuffer(size);
    BufferTarget target(ours.get(), size);
    PrintPaired(
        n, pairs, [&] { return picture::DecodeJpegFile(path.c_str(), n, target); },
        [&] {
          std::size_t length = 0;
          return ReadWholeFile(path, input.get(), photo.size(), &length) &&
                 TurboDecode(turbo.handle, input.get(), length, n, theirs.get());
        });
  }
}

std::string SelfPath() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], kPeakFlag) == 0)
    return PeakChild(argv[2], std::atoi(argv[3]), argv[4]);

  // Defaults for a busy two-core machine: several repetitions, run in shuffled order so that a burst
  // of other work falls on both sides alike, judged by their medians. Flags given later win.
  std::vector<char*> args = {argv[0]};
  char repetitions[] = "--benchmark_repetitions=7";
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char aggregates[] = "--benchmark_display_aggregates_only=true";
  args.insert(args.end(), {repetitions, interleave, aggregates});
  int pairs = 21;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kPairsFlag, std::strlen(kPairsFlag)) == 0) {
      pairs = std::atoi(argv[i] + std::strlen(kPairsFlag));
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

  const fixture::Bytes photo = fixture::EncodeJpeg(CameraLikePicture());
  const TempPhoto file(photo, "kamvista-decode");
  const std::string& path = file.path();
  std::printf("photo: %dx%d YCbCr 4:2:0, quality %d, %zu bytes (%.2f bits a pixel)\n", kWidth, kHeight,
              kQuality, photo.size(), 8.0 * static_cast<double>(photo.size()) / (kWidth * kHeight));
  for (int n : kReductions) {
    if (!SameOutput(photo, n)) {
      std::printf("n=%d: our output differs from TurboJPEG's; the comparison would be unfair\n", n);
      return 1;
    }
  }
  std::printf("outputs at n=1,2,4,8 are byte-identical to TurboJPEG's\n");
  std::fflush(stdout);  // before Google Benchmark writes through std::cout

  for (int n : kReductions) {
    benchmark::RegisterBenchmark(BenchName(kOursMemory, n).c_str(), BM_OursMemory, &photo, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(BenchName(kTurboMemory, n).c_str(), BM_TurboMemory, &photo, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(BenchName(kOursFile, n).c_str(), BM_OursFile, &path, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(BenchName(kTurboFile, n).c_str(), BM_TurboFile, &path, photo.size(), n)
        ->Unit(benchmark::kMillisecond);
  }

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::cout.flush();

  std::printf("\nOurs / TurboJPEG, median time per decode (same run; below 1 means ours is faster):\n");
  std::printf("  in memory  ours ms  turbo ms     wall      cpu   target\n");
  for (int n : kReductions) reporter.PrintRatio(n, kOursMemory, kTurboMemory);
  std::printf(
      "  from file  ours ms  turbo ms     wall      cpu   target   (turbo: read whole file, then decode)\n");
  for (int n : kReductions) reporter.PrintRatio(n, kOursFile, kTurboFile);
  if (pairs > 0) PrintPairedTables(photo, path, pairs);

  const std::string self = SelfPath();
  std::printf(
      "\nPeak memory of one decode, each in its own process (MiB; growth = high-water mark minus\n"
      "the resident size just before the decode, with the output buffer allocated but untouched):\n");
  std::printf("  %-22s      %8s  %9s  %8s  %9s\n", "", "peak RSS", "growth", "output", "beyond");
  for (int n : {1, 8}) {
    PrintPeak(self, "ours, in memory", "ours_memory", n, path);
    PrintPeak(self, "ours, from file", "ours_file", n, path);
    PrintPeak(self, "TurboJPEG, in memory", "turbojpeg", n, path);
  }
  return 0;
}
