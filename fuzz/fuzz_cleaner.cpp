// libFuzzer target for the metadata cleaner: the byte transform of each mode and the check of its
// result on any bytes, and the XMP packet's scan on the same bytes taken as a packet. Beyond memory
// and undefined behaviour it holds the cleaner to what it promises: a refusal leaves no copy and says
// why; a copy the check passes is cleaned again into itself; the XMP edit keeps the packet's length
// and leaves no GPS property it can find.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cleaner/clean_photo.h"
#include "cleaner/xmp_gps.h"
#include "fuzz/require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const cleaner::CleanMode mode : {cleaner::CleanMode::kLocation, cleaner::CleanMode::kAll}) {
    std::vector<std::uint8_t> cleaned;
    const cleaner::CleanResult result = cleaner::CleanPhotoBytes(data, size, mode, cleaned);
    if (!result.ok) {
      KAMVISTA_REQUIRE(cleaned.empty() && !result.reason.empty());
      continue;
    }
    KAMVISTA_REQUIRE(!result.notes.empty());
    if (mode == cleaner::CleanMode::kLocation) KAMVISTA_REQUIRE(cleaned.size() <= size);
    const cleaner::CleanResult check = cleaner::VerifyCleaned(data, size, cleaned.data(), cleaned.size(), mode);
    KAMVISTA_REQUIRE(check.ok == check.reason.empty());
    if (!check.ok) continue;  // a crafted block whose position shares bytes with other entries
    std::vector<std::uint8_t> again;
    const cleaner::CleanResult second = cleaner::CleanPhotoBytes(cleaned.data(), cleaned.size(), mode, again);
    KAMVISTA_REQUIRE(second.ok);
    KAMVISTA_REQUIRE(again == cleaned);
  }

  const std::string original(reinterpret_cast<const char*>(data), size);
  std::string packet = original;
  const int removed = cleaner::RemoveXmpGps(packet);
  KAMVISTA_REQUIRE(packet.size() == original.size());
  if (removed <= 0) {
    KAMVISTA_REQUIRE(packet == original);
  } else {
    std::vector<cleaner::TextSpan> spans;
    KAMVISTA_REQUIRE(cleaner::FindXmpGps(packet, spans));
    KAMVISTA_REQUIRE(spans.empty());
  }
  return 0;
}
