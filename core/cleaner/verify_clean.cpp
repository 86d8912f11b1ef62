// The check of a cleaned copy read back. It looks again from the start, with the reader and with the
// cleaner's own map of the EXIF block, rather than trusting what the transform says it did.
#include <algorithm>
#include <cstring>

#include "cleaner/clean_photo.h"
#include "cleaner/clean_chunks.h"
#include "cleaner/compare_exif.h"
#include "cleaner/jpeg_pictures.h"
#include "cleaner/tiff_edit.h"
#include "cleaner/xmp_gps.h"
#include "exif/exif_reader.h"
#include "exif/tag_catalogue.h"
#include "exif/tiff.h"

namespace cleaner {
namespace {

CleanResult Failed(std::string why) {
  CleanResult result;
  result.reason = "the copy read back " + why;
  return result;
}

std::string_view Whole(const Picture& picture, const JpegSegment& segment) {
  return {reinterpret_cast<const char*>(picture.bytes) + segment.start, segment.size};
}

// Runs of a file's bytes, compared as the bytes they hold put one after another.
struct Run {
  const std::uint8_t* bytes;
  std::size_t size;
};

bool SameBytes(const std::vector<Run>& a, const std::vector<Run>& b) {
  std::size_t i = 0, j = 0, inA = 0, inB = 0;
  while (i < a.size() && j < b.size()) {
    const std::size_t length = std::min(a[i].size - inA, b[j].size - inB);
    if (std::memcmp(a[i].bytes + inA, b[j].bytes + inB, length) != 0) return false;
    inA += length;
    inB += length;
    if (inA == a[i].size) ++i, inA = 0;
    if (inB == b[j].size) ++j, inB = 0;
  }
  const auto empty = [](const std::vector<Run>& runs, std::size_t from) {
    return std::all_of(runs.begin() + static_cast<std::ptrdiff_t>(from), runs.end(),
                       [](const Run& run) { return run.size == 0; });
  };
  return empty(a, i) && empty(b, j);
}

// The picture's bytes that are no metadata: its SOI, every segment of kind kPicture (the MPO index's
// sizes and offsets, which follow the metadata's lengths, left out) and all from its first scan to its
// EOI, and for an MPO's picture what follows in its extent.
std::vector<Run> PictureBytes(const Picture& picture, const MpoIndex* index, bool mpo) {
  std::vector<Run> runs = {{picture.bytes, 2}};
  for (std::size_t i = 0; i < picture.layout.segments.size(); ++i) {
    const JpegSegment& segment = picture.layout.segments[i];
    if (segment.kind != SegmentKind::kPicture) continue;
    std::size_t from = segment.start;
    if (index && index->segment == i) {
      std::vector<std::size_t> fields;
      for (const MpoPicture& mpo : index->pictures) fields.push_back(mpo.entryAt + 4);
      std::sort(fields.begin(), fields.end());
      for (const std::size_t field : fields) {
        runs.push_back({picture.bytes + from, field - from});
        from = field + 8;
      }
    }
    runs.push_back({picture.bytes + from, segment.start + segment.size - from});
  }
  runs.push_back({picture.bytes + picture.layout.scan, (mpo ? picture.size : picture.end) - picture.layout.scan});
  return runs;
}

// What lies between an MPO's pictures (nothing for a plain JPEG, whose one picture is the file).
std::vector<Run> BetweenPictures(const std::uint8_t* file, const MpoIndex& index) {
  std::vector<Run> runs;
  std::size_t at = 0;
  for (const MpoPicture& picture : index.pictures) {
    runs.push_back({file + at, picture.start - at});
    at = picture.start + picture.size;
  }
  return runs;
}

// Where the file's last picture ends: what follows is its trailer.
std::size_t PicturesEnd(const std::vector<Picture>& pictures, const MpoIndex& index) {
  return index.found ? index.pictures.back().start + index.pictures.back().size : pictures.back().end;
}

// The segments of the copy's picture against the original's, with the position gone.
std::string CompareWithoutPosition(const Picture& original, const Picture& copy) {
  const std::vector<std::string> gpsGuids = ExtendedXmpWithGps(original);
  std::vector<const JpegSegment*> expected, found;
  for (const JpegSegment& segment : original.layout.segments) {
    if (segment.kind == SegmentKind::kPicture) continue;
    if (segment.kind == SegmentKind::kExtendedXmp && IsPartOf(original, segment, gpsGuids)) continue;
    expected.push_back(&segment);
  }
  for (const JpegSegment& segment : copy.layout.segments) {
    if (segment.kind != SegmentKind::kPicture) found.push_back(&segment);
  }
  if (expected.size() != found.size()) return "with other metadata segments than the original's";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const JpegSegment& before = *expected[i];
    const JpegSegment& after = *found[i];
    if (before.kind != after.kind || before.size != after.size) return "with other metadata segments than the original's";
    if (after.kind == SegmentKind::kExif) {
      const std::string fault = CompareExifWithoutPosition(TiffOf(original, before), TiffOf(copy, after));
      if (!fault.empty()) return fault;
    } else if (after.kind == SegmentKind::kXmp) {
      if (HoldsXmpGps(PacketOf(copy, after))) return "still holding exif:GPS properties in its XMP packet";
      // The one edit allowed: the original's GPS properties out, as many spaces in as padding. A packet
      // that could not be followed had none taken out.
      std::string expected(PacketOf(original, before));
      RemoveXmpGps(expected);
      if (expected != PacketOf(copy, after)) return "with an XMP packet that differs from the original's elsewhere";
    } else if (after.kind == SegmentKind::kExtendedXmp && IsPartOf(copy, after, ExtendedXmpWithGps(copy))) {
      return "still holding exif:GPS properties in its extended XMP";
    } else if (after.kind != SegmentKind::kExtendedXmp && Whole(original, before) != Whole(copy, after)) {
      return "with an IPTC block or a comment that differs from the original's";
    }
  }
  return "";
}

// The copy's picture holds no metadata but, in its first EXIF segment, the original's Orientation
// where that was not 1.
std::string CompareWithoutMetadata(const Picture& original, const Picture& copy) {
  std::uint16_t orientation = 0;
  bool littleEndian = true;
  for (const JpegSegment& segment : original.layout.segments) {
    if (segment.kind != SegmentKind::kExif) continue;
    const std::string_view tiff = TiffOf(original, segment);
    orientation = BlockOrientation(Data(tiff), tiff.size());
    littleEndian = !tiff.empty() && tiff[0] == 'I';
    break;
  }
  std::size_t exif = 0;
  for (const JpegSegment& segment : copy.layout.segments) {
    if (segment.kind == SegmentKind::kPicture) continue;
    if (segment.kind != SegmentKind::kExif) return "still holding XMP, IPTC or a comment";
    if (++exif > 1) return "with more than one EXIF segment";
    const std::string_view tiff = TiffOf(copy, segment);
    BlockMap map;
    if (!MapBlock(Data(tiff), tiff.size(), map) || map.littleEndian != littleEndian || map.entries.size() != 1 ||
        map.ifds.size() != 1 || BlockOrientation(Data(tiff), tiff.size()) != orientation) {
      return "with an EXIF block that holds more than the Orientation";
    }
  }
  if ((orientation > 1) != (exif == 1)) return "without the original's Orientation";
  return "";
}

// The reader's listing of the copy: for kLocation the original's without the lines from the GPS
// pointer's to the end of the GPS IFD's, which are the only ones that go.
std::string CompareListings(const std::uint8_t* original, std::size_t originalSize, const std::uint8_t* copy,
                            std::size_t copySize, CleanMode mode) {
  CExifReader before, after;
  before.m_keepThumbnail = after.m_keepThumbnail = false;
  const bool had = before.ReadBytes(original, originalSize, "");
  const bool has = after.ReadBytes(copy, copySize, "");
  if (!has && after.m_failure != ExifReadFailure::kNoExif) return "as a file the reader does not take";
  if (after.m_container != before.m_container) return "as another kind of file";
  if (mode == CleanMode::kAll) return "";
  if (had != has) return "without the EXIF block it had";
  if (!has) return "";
  std::string pointerLabel;
  LookUpLabel(IfdKind::kIfd0, exif_tag::kGpsIfdPointer, pointerLabel);
  const std::vector<ExifLine>& lines = before.m_lines;
  const std::vector<ExifLine>& kept = after.m_lines;
  for (const ExifLine& line : kept) {
    if (line.compare(0, pointerLabel.size(), pointerLabel) == 0) return "still pointing at a GPS IFD";
  }
  // The lines before the first difference match, and so do those after the run that went.
  std::size_t same = 0;
  while (same < kept.size() && same < lines.size() && kept[same] == lines[same]) ++same;
  if (same == kept.size() && same == lines.size()) return "";
  if (same >= lines.size() || lines[same].compare(0, pointerLabel.size(), pointerLabel) != 0 ||
      kept.size() >= lines.size()) {
    return "with another EXIF listing than the original's without its position";
  }
  const std::size_t gone = lines.size() - kept.size();
  if (!std::equal(kept.begin() + static_cast<std::ptrdiff_t>(same), kept.end(),
                  lines.begin() + static_cast<std::ptrdiff_t>(same + gone))) {
    return "with another EXIF listing than the original's without its position";
  }
  return "";
}

}  // namespace

CleanResult VerifyCleaned(const std::uint8_t* original, std::size_t originalSize, const std::uint8_t* cleaned,
                          std::size_t cleanedSize, CleanMode mode) {
  MemorySource source(original, originalSize);
  const ExifContainer container = SniffContainer(source);
  if (container == ExifContainer::kPng || container == ExifContainer::kWebp) {
    std::string fault = CompareChunks(original, originalSize, cleaned, cleanedSize, container, mode);
    if (fault.empty()) fault = CompareListings(original, originalSize, cleaned, cleanedSize, mode);
    if (!fault.empty()) return Failed(fault);
    CleanResult result;
    result.ok = true;
    return result;
  }
  std::vector<Picture> before, after;
  MpoIndex beforeIndex, afterIndex;
  std::string why;
  if (!ReadPictures(original, originalSize, before, beforeIndex, why)) return Failed("from an original that " + why);
  if (!ReadPictures(cleaned, cleanedSize, after, afterIndex, why)) return Failed("broken: " + why);
  if (before.size() != after.size()) return Failed("with another number of pictures");
  if (!SameBytes(BetweenPictures(original, beforeIndex), BetweenPictures(cleaned, afterIndex))) {
    return Failed("with other bytes between its pictures");
  }
  if (PicturesEnd(after, afterIndex) != cleanedSize) return Failed("with bytes after its picture's end");
  for (std::size_t p = 0; p < before.size(); ++p) {
    const MpoIndex* first = p == 0 && beforeIndex.found ? &beforeIndex : nullptr;
    const MpoIndex* firstAfter = p == 0 && afterIndex.found ? &afterIndex : nullptr;
    if (!SameBytes(PictureBytes(before[p], first, beforeIndex.found), PictureBytes(after[p], firstAfter, afterIndex.found))) {
      return Failed("with picture bytes that differ from the original's");
    }
    const std::string fault = mode == CleanMode::kLocation ? CompareWithoutPosition(before[p], after[p])
                                                           : CompareWithoutMetadata(before[p], after[p]);
    if (!fault.empty()) return Failed(fault);
  }
  const std::string fault = CompareListings(original, originalSize, cleaned, cleanedSize, mode);
  if (!fault.empty()) return Failed(fault);
  CleanResult result;
  result.ok = true;
  return result;
}

}  // namespace cleaner
