#include "exif/cr3_locator.h"

#include <cstring>

#include "exif/isobmff_box.h"

namespace {

using isobmff::Box;
using isobmff::BoxCursor;
using source_reads::FourCc;
using source_reads::HeaderReader;

constexpr std::uint8_t kCanonUuid[16] = {0x85, 0xC0, 0xB6, 0x87, 0x82, 0x0F, 0x11, 0xE0,
                                         0x81, 0x11, 0xF4, 0xCE, 0x46, 0x2B, 0x6A, 0x48};

LocatorFault FaultOrNoExif(const BoxCursor& cursor) {
  return cursor.fault() != LocatorFault::kNone ? cursor.fault() : LocatorFault::kNoExif;
}

}  // namespace

ExifLocation LocateCr3Block(ByteSource& source, Cr3Block block, LocatorNote* note) {
  HeaderReader reads(source);
  std::uint32_t budget = isobmff::kMaxBoxes;
  BoxCursor top = BoxCursor::TopLevel(reads, budget);
  Box box;
  std::uint64_t brand = 0;
  if (!top.Next(box) || box.type != FourCc("ftyp") || box.end - box.body < 4 ||
      !reads.BigEndianAt(box.body, 4, brand, box.end) || brand != FourCc("crx ")) {
    return NotFound(LocatorFault::kNotContainer, note);
  }
  if (!top.Find(FourCc("moov"), box)) return NotFound(FaultOrNoExif(top), note);

  BoxCursor inMoov(reads, box.body, box.end, budget);
  bool canon = false;
  while (!canon && inMoov.Find(FourCc("uuid"), box)) canon = std::memcmp(box.uuid, kCanonUuid, 16) == 0;
  if (!canon) return NotFound(FaultOrNoExif(inMoov), note);

  BoxCursor inCanon(reads, box.body, box.end, budget);
  if (!inCanon.Find(static_cast<std::uint32_t>(block), box)) return NotFound(FaultOrNoExif(inCanon), note);
  if (note) note->fault = LocatorFault::kNone;
  return FoundBlock(box.body, box.end);
}
