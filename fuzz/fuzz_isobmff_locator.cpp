// libFuzzer target over the ISO base media locators: HEIF (HEIC, AVIF) and CR3, and the dispatch that
// picks them. Beyond the common checks: a HEIF find begins with a TIFF header, as the locator checks,
// and a CR3 block lies inside the file, as boxes never reach past it.
#include <cstdint>
#include <cstring>

#include "exif/cr3_locator.h"
#include "exif/heif_locator.h"
#include "exif/locate_exif.h"
#include "fuzz/locator_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzcheck::Answer heif = fuzzcheck::Check(LocateHeifExif, data, size);
  fuzzcheck::RequireReadableToItsEnd(heif);
  if (heif.location.failure == ExifReadFailure::kNone) {
    const std::uint64_t at = heif.location.tiffOffset;
    KAMVISTA_REQUIRE(at + 4 <= size);
    KAMVISTA_REQUIRE(std::memcmp(data + at, "II*\0", 4) == 0 || std::memcmp(data + at, "MM\0*", 4) == 0);
  }
  for (Cr3Block block : {Cr3Block::kIfd0, Cr3Block::kExifIfd, Cr3Block::kMakerNote, Cr3Block::kGpsIfd}) {
    const auto locate = [block](ByteSource& source, LocatorNote* note) {
      return LocateCr3Block(source, block, note);
    };
    const fuzzcheck::Answer cr3 = fuzzcheck::Check(locate, data, size);
    fuzzcheck::RequireReadableToItsEnd(cr3);
    if (cr3.location.failure == ExifReadFailure::kNone) KAMVISTA_REQUIRE(cr3.location.blockEnd <= size);
  }

  MemorySource source(data, size);
  const LocatedExif found = LocateExif(source);
  if (found.container == ExifContainer::kHeif)
    KAMVISTA_REQUIRE((fuzzcheck::Answer{found.location, found.note}) == heif);
  return 0;
}
