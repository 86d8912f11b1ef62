// libFuzzer target over the chunk locators, PNG and WebP. Beyond the common checks: a find lies in
// the data of a chunk whose header precedes it, so its TIFF data begins past the signature and the
// first chunk header.
#include <cstdint>

#include "exif/locate_exif.h"
#include "exif/png_locator.h"
#include "exif/webp_locator.h"
#include "fuzz/locator_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzcheck::Answer png = fuzzcheck::Check(LocatePngExif, data, size);
  fuzzcheck::RequireReadableToItsEnd(png);
  if (png.location.failure == ExifReadFailure::kNone) KAMVISTA_REQUIRE(png.location.tiffOffset >= 8 + 8);
  const fuzzcheck::Answer webp = fuzzcheck::Check(LocateWebpExif, data, size);
  fuzzcheck::RequireReadableToItsEnd(webp);
  if (webp.location.failure == ExifReadFailure::kNone) KAMVISTA_REQUIRE(webp.location.tiffOffset >= 12 + 8);

  MemorySource source(data, size);
  const LocatedExif found = LocateExif(source);
  if (found.container == ExifContainer::kPng)
    KAMVISTA_REQUIRE((fuzzcheck::Answer{found.location, found.note}) == png);
  if (found.container == ExifContainer::kWebp)
    KAMVISTA_REQUIRE((fuzzcheck::Answer{found.location, found.note}) == webp);
  return 0;
}
