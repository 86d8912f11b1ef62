/*
 * Turns the counts of a finished clean into lines for the user, appended to the result's notes.
 * The trailer sentence is built first because both modes may need it. The location mode then
 * writes its own lines and returns, so everything below that return belongs to the full clean.
 * Each branch ends by testing whether the notes are still empty, which is how it knows to say that
 * nothing was removed.
 */
#include "cleaner/clean_notes.h"

#include <string>

namespace cleaner {

void NoteTally(const Tally& tally, CleanMode mode, CleanResult& result) {
  auto& notes = result.notes;
  // Only exactly 1 takes the singular: 1 gives "1 byte", 2 gives "2 bytes".
  const auto count = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  // An empty string stands for no trailer and is tested in both branches below. The unit is
  // wrapped in a std::string so that its text is compared, not its address.
  const std::string trailer =
      tally.trailerDropped == 0
          ? ""
          : "dropped " + count(tally.trailerDropped, "byte", "bytes") +
                (std::string(tally.unit) == "chunk" ? " after the file's end (a maker's trailer, which may tell the position)"
                                                  : " after the picture's end (a motion photo's video or a maker's "
                                                    "trailer, which may tell the position)");
  if (mode == CleanMode::kLocation) {
    if (tally.gpsPointers > 0)
      notes.push_back("removed the GPS IFD (" + count(tally.gpsEntries, "entry", "entries") + ") and its pointer");
    if (tally.xmpProperties > 0)
      notes.push_back("removed " + count(tally.xmpProperties, "exif:GPS property", "exif:GPS properties") +
                      " from the XMP packet, padding it to its length");
    if (tally.extendedDropped > 0)
      notes.push_back("dropped the extended XMP (" + count(tally.extendedDropped, "segment", "segments") +
                      "): it held exif:GPS properties");
    if (!trailer.empty()) notes.push_back(trailer);
    // Has to stay last in the branch: any line pushed earlier, the trailer's included, means the
    // copy differs from the original.
    if (notes.empty()) notes.push_back("the photo holds no position: the copy is the same as the original");
    return;
  }
  if (tally.exifDropped > 0) {
    // An Orientation of 0 or 1 is not mentioned; 6 gives "removed the EXIF block, keeping its
    // Orientation (6)".
    notes.push_back(tally.orientationKept > 1 ? "removed the EXIF block, keeping its Orientation (" +
                                                    std::to_string(tally.orientationKept) + ")"
                                              : std::string("removed the EXIF block"));
  }
  const std::string units = std::string(tally.unit) + "s";
  if (tally.xmpDropped > 0) notes.push_back("removed the XMP packet (" + count(tally.xmpDropped, tally.unit, units.c_str()) + ")");
  if (tally.iptcDropped > 0) notes.push_back("removed the IPTC block (APP13)");
  if (tally.commentsDropped > 0) notes.push_back("removed " + count(tally.commentsDropped, "comment", "comments"));
  if (tally.textDropped > 0)
    notes.push_back("removed " + count(tally.textDropped, "text chunk", "text chunks") + " (tEXt, zTXt, iTXt)");
  if (!trailer.empty()) notes.push_back(trailer);
  if (notes.empty()) notes.push_back("the photo holds no metadata: the copy is the same as the original");
}


}  // namespace cleaner
