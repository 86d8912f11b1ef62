// libFuzzer target over the finding of raw files' JPEG previews (TIFF-based, CR3, RAF). Every preview
// lies inside the file, has a frame size, is found once, and the largest and smallest are among them;
// a source that lends only what was asked (and poisons the rest) gives the same previews, so that no
// look reaches bytes it was not lent or kept past the next fetch.
#include <cstdint>

#include "exif/raw_previews.h"
#include "fixture/sparing_source.h"
#include "fuzz/require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemorySource whole(data, size);
  const std::vector<RawPreview> found = FindRawPreviews(whole);
  KAMVISTA_REQUIRE(found.size() <= kMaxRawPreviews);
  for (std::size_t i = 0; i < found.size(); ++i) {
    const RawPreview& p = found[i];
    KAMVISTA_REQUIRE(p.length > 0 && p.offset <= size && p.length <= size - p.offset);
    KAMVISTA_REQUIRE(p.width > 0 && p.height > 0);
    KAMVISTA_REQUIRE(data[p.offset] == 0xFF && data[p.offset + 1] == 0xD8);
    for (std::size_t j = 0; j < i; ++j) KAMVISTA_REQUIRE(found[j].offset != p.offset);
  }
  const RawPreview* largest = LargestPreview(found);
  const RawPreview* smallest = SmallestPreview(found);
  KAMVISTA_REQUIRE((largest == nullptr) == found.empty() && (smallest == nullptr) == found.empty());
  if (largest) {
    for (const RawPreview& p : found) {
      KAMVISTA_REQUIRE(std::uint64_t(p.width) * p.height <= std::uint64_t(largest->width) * largest->height);
      KAMVISTA_REQUIRE(std::uint64_t(p.width) * p.height >=
                       std::uint64_t(smallest->width) * smallest->height);
    }
  }

  fixture::SparingSource sparing(data, size, 3);
  const std::vector<RawPreview> spared = FindRawPreviews(sparing);
  KAMVISTA_REQUIRE(spared.size() == found.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    KAMVISTA_REQUIRE(spared[i].offset == found[i].offset && spared[i].length == found[i].length);
    KAMVISTA_REQUIRE(spared[i].width == found[i].width && spared[i].height == found[i].height);
  }
  return 0;
}
