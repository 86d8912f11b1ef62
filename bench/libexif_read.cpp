#include "bench/libexif_read.h"

#include <libexif/exif-data.h>

#include <cstddef>
#include <memory>

namespace bench {
namespace {

struct ExifDataUnref {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};

void EntryToText(ExifEntry* entry, void* user) {
  char text[1024];
  exif_entry_get_value(entry, text, sizeof text);
  benchmark::DoNotOptimize(text);
  ++*static_cast<std::size_t*>(user);
}

void ContentToText(ExifContent* content, void* user) {
  exif_content_foreach_entry(content, EntryToText, user);
}

}  // namespace

void BM_Libexif(benchmark::State& state, const std::string& path) {
  std::size_t entries = 0;
  for (auto _ : state) {
    std::unique_ptr<ExifData, ExifDataUnref> data(exif_data_new_from_file(path.c_str()));
    if (!data) {
      state.SkipWithError("libexif found no EXIF data");
      break;
    }
    entries = 0;
    exif_data_foreach_content(data.get(), ContentToText, &entries);
  }
  state.counters["entries"] = static_cast<double>(entries);
}

}  // namespace bench
