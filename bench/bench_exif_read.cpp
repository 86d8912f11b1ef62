// How long reading one camera photo's EXIF listing takes, next to libexif and exiv2 doing the same
// (every entry turned into text) and next to the bare cost of opening the file and reading its head.
// The ratios printed at the end come from this run's own figures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exiv2/exiv2.hpp>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/bare_io.h"
#include "bench/camera_photo.h"
#include "bench/libexif_read.h"
#include "bench/temp_photo.h"
#include "exif/exif_reader.h"
#include "fixture/camera_exif.h"
#include "fixture/exif_builder.h"

namespace {

constexpr std::size_t kThumbnailSize = 10 * 1024;
constexpr std::size_t kPhotoSize = 200 * 1024;

const char kOurs[] = "kamvista_Read";
const char kOursInMemory[] = "kamvista_ReadBytes_in_memory";
const char kLibexif[] = "libexif_load_and_text";
const char kExiv2[] = "exiv2_open_read_and_text";
const char kBareIo[] = "bare_io_open_read64k_close";

fixture::Bytes CameraPhoto() {
  fixture::CameraShot shot;
  shot.thumbnail = fixture::FakeJpeg(kThumbnailSize);
  return bench::CameraPhoto(shot, kPhotoSize);
}

void BM_Ours(benchmark::State& state, const std::string& path) {
  // One reader for the whole run, as the viewer keeps one.
  auto reader = std::make_unique<CExifReader>();
  for (auto _ : state) {
    if (!reader->Read(path)) state.SkipWithError("CExifReader::Read failed");
    benchmark::DoNotOptimize(reader->m_lines.data());
  }
  state.counters["lines"] = static_cast<double>(reader->m_lines.size());
}

void BM_OursInMemory(benchmark::State& state, const fixture::Bytes& photo) {
  auto reader = std::make_unique<CExifReader>();
  const std::size_t size = photo.size() < bench::kHeadRead ? photo.size() : bench::kHeadRead;
  for (auto _ : state) {
    if (!reader->ReadBytes(photo.data(), size, "bench.jpg")) state.SkipWithError("ReadBytes failed");
    benchmark::DoNotOptimize(reader->m_lines.data());
  }
}

void BM_Exiv2(benchmark::State& state, const std::string& path) {
  std::size_t entries = 0;
  for (auto _ : state) {
    auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    entries = 0;
    for (const Exiv2::Exifdatum& datum : image->exifData()) {
      std::string text = datum.toString();
      benchmark::DoNotOptimize(text.data());
      ++entries;
    }
  }
  state.counters["entries"] = static_cast<double>(entries);
}

void BM_BareIo(benchmark::State& state, const std::string& path) {
  auto buffer = std::make_unique<std::uint8_t[]>(bench::kHeadRead);
  for (auto _ : state) {
    if (!bench::BareRead(path, buffer.get())) {
      state.SkipWithError("cannot open the photo");
      break;
    }
    benchmark::DoNotOptimize(buffer.get());
  }
}

// Prints as the console reporter does and keeps each benchmark's wall time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
      seconds_[run.run_name.function_name] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatio(const char* label, const char* ours, const char* other, double target) const {
    const auto a = seconds_.find(ours);
    const auto b = seconds_.find(other);
    if (a == seconds_.end() || b == seconds_.end() || b->second <= 0) {
      std::printf("  %-34s   n/a (not run)\n", label);
      return;
    }
    const double ratio = a->second / b->second;
    if (target > 0) {
      std::printf("  %-34s %6.3f   target < %.1f: %s\n", label, ratio, target,
                  ratio < target ? "met" : "MISSED");
    } else {
      std::printf("  %-34s %6.3f\n", label, ratio);
    }
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  Exiv2::LogMsg::setLevel(Exiv2::LogMsg::error);
  const fixture::Bytes photo = CameraPhoto();
  const TempPhoto file(photo, "kamvista-bench");
  const std::string& path = file.path();

  benchmark::RegisterBenchmark(kOurs, BM_Ours, path)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(kOursInMemory, BM_OursInMemory, photo)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(kLibexif, bench::BM_Libexif, path)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(kExiv2, BM_Exiv2, path)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(kBareIo, BM_BareIo, path)->Unit(benchmark::kMicrosecond);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("photo: %zu bytes, EXIF segment %u bytes\n", photo.size(), photo[4] * 256u + photo[5] + 2);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nRatios of wall time per read (same run; below 1 means ours is faster):\n");
  reporter.PrintRatio("ours / libexif", kOurs, kLibexif, 1.0);
  reporter.PrintRatio("ours / exiv2", kOurs, kExiv2, 1.0);
  reporter.PrintRatio("ours / bare I/O", kOurs, kBareIo, 2.0);
  reporter.PrintRatio("ours in memory / bare I/O", kOursInMemory, kBareIo, 0);
  return 0;
}
