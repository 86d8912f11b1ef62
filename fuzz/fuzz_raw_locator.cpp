// libFuzzer target over the raw files' locators: TIFF and the formats on it (the file is the block),
// and RAF, whose JPEG preview is read through a stretch of the file. Beyond the common checks: a TIFF
// find is the whole file with the magic its header holds, and a RAF find lies inside the preview the
// header names.
#include <cstdint>

#include "exif/locate_exif.h"
#include "exif/raf_locator.h"
#include "exif/tiff_locator.h"
#include "fuzz/locator_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzcheck::Answer tiff = fuzzcheck::Check(LocateTiffExif, data, size);
  if (tiff.location.failure == ExifReadFailure::kNone) {
    KAMVISTA_REQUIRE(tiff.location.tiffOffset == 0 && tiff.location.tiffLength == size);
    KAMVISTA_REQUIRE(tiff.location.blockEnd == size);
    const std::uint16_t magic = data[0] == 'I' ? static_cast<std::uint16_t>(data[2] | data[3] << 8)
                                               : static_cast<std::uint16_t>(data[2] << 8 | data[3]);
    KAMVISTA_REQUIRE(tiff.note.tiffMagic == magic);
  }

  const fuzzcheck::Answer raf = fuzzcheck::Check(LocateRafExif, data, size);
  if (raf.location.failure == ExifReadFailure::kNone) {
    const auto field = [&](std::size_t at) {
      return std::uint64_t{data[at]} << 24 | std::uint64_t{data[at + 1]} << 16 |
             std::uint64_t{data[at + 2]} << 8 | data[at + 3];
    };
    const std::uint64_t preview = field(raf_layout::kPreviewOffsetField);
    const std::uint64_t length = field(raf_layout::kPreviewLengthField);
    KAMVISTA_REQUIRE(raf.location.tiffOffset >= preview + 12);
    KAMVISTA_REQUIRE(raf.location.tiffOffset + raf.location.tiffLength <= preview + length);
  }

  MemorySource source(data, size);
  const LocatedExif found = LocateExif(source);
  if (found.container == ExifContainer::kTiff)
    KAMVISTA_REQUIRE((fuzzcheck::Answer{found.location, found.note}) == tiff);
  if (found.container == ExifContainer::kRaf)
    KAMVISTA_REQUIRE((fuzzcheck::Answer{found.location, found.note}) == raf);
  return 0;
}
