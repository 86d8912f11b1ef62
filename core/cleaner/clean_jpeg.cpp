// The byte transform of a JPEG and the check of its result.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "cleaner/clean_photo.h"
#include "cleaner/clean_chunks.h"
#include "cleaner/clean_notes.h"
#include "cleaner/cleaned_copy.h"
#include "cleaner/jpeg_pictures.h"
#include "cleaner/tiff_edit.h"
#include "cleaner/xmp_gps.h"
#include "exif/tiff.h"

namespace cleaner {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kApp1 = 0xE1;

void AddSegment(CleanedCopy& out, std::uint8_t marker, const Bytes& body) {
  const std::size_t length = body.size() + 2;
  const std::uint8_t head[] = {0xFF, marker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
  out.Add(head, sizeof head);
  out.Add(body.data(), body.size());
}

// Cleans one picture into `out`. `placed` gets each segment's place in the copy (npos when left out);
// the segment `ownSegment`, when there is one, is made the copy's own bytes and its place among them
// put in `ownAt`, so that it can be edited afterwards.
bool CleanPicture(const Picture& picture, CleanMode mode, CleanedCopy& out, std::vector<std::size_t>& placed,
                  std::size_t ownSegment, std::size_t& ownAt, Tally& tally, std::string& why) {
  const std::vector<std::string> gpsGuids =
      mode == CleanMode::kLocation ? ExtendedXmpWithGps(picture) : std::vector<std::string>();
  out.Take(picture.bytes, 2);
  placed.assign(picture.layout.segments.size(), std::string::npos);
  bool exifSeen = false;
  for (std::size_t i = 0; i < picture.layout.segments.size(); ++i) {
    const JpegSegment& segment = picture.layout.segments[i];
    const std::uint8_t* bytes = picture.bytes + segment.start;
    const std::size_t at = out.size();
    bool keep = mode == CleanMode::kLocation;
    switch (segment.kind) {
      case SegmentKind::kPicture: keep = true; break;
      case SegmentKind::kExif:
        if (mode == CleanMode::kLocation) {
          const std::size_t own = out.Add(bytes, segment.size);
          const std::size_t tiffAt = (segment.body - segment.start) + kExifIdentifierLength;
          if (tiffAt < segment.size) {
            const GpsRemoval removal = RemoveGpsInPlace(out.Own(own) + tiffAt, segment.size - tiffAt);
            tally.gpsPointers += removal.pointers;
            tally.gpsEntries += removal.entries;
          }
          placed[i] = at;
          continue;
        }
        ++tally.exifDropped;
        if (!exifSeen) {
          // The first EXIF segment is the reader's: its Orientation is the one the picture is shown by.
          exifSeen = true;
          const std::string_view tiff = TiffOf(picture, segment);
          const std::uint16_t orientation = BlockOrientation(Data(tiff), tiff.size());
          if (orientation > 1) {
            AddSegment(out, kApp1, OrientationOnlyExif(orientation, tiff[0] == 'I'));
            tally.orientationKept = orientation;
            placed[i] = at;
          }
        }
        continue;
      case SegmentKind::kXmp:
        if (mode == CleanMode::kAll) {
          ++tally.xmpDropped;
          continue;
        }
        {
          std::string packet(PacketOf(picture, segment));
          const int removed = RemoveXmpGps(packet);
          if (removed < 0 && packet.find("GPS") != std::string::npos) {
            why = "its XMP packet's markup cannot be followed to its end, and it may hold the position";
            return false;
          }
          if (removed > 0) {
            out.Add(bytes, segment.body - segment.start + kXmpIdentifierLength);
            out.Add(Data(packet), packet.size());
            tally.xmpProperties += static_cast<std::size_t>(removed);
            placed[i] = at;
            continue;
          }
        }
        break;
      case SegmentKind::kExtendedXmp:
        if (mode == CleanMode::kAll || IsPartOf(picture, segment, gpsGuids)) {
          ++(mode == CleanMode::kAll ? tally.xmpDropped : tally.extendedDropped);
          continue;
        }
        break;
      case SegmentKind::kIptc:
        if (!keep) ++tally.iptcDropped;
        break;
      case SegmentKind::kComment:
        if (!keep) ++tally.commentsDropped;
        break;
    }
    if (!keep) continue;
    if (i == ownSegment) {
      ownAt = out.Add(bytes, segment.size);
    } else {
      out.Take(bytes, segment.size);
    }
    placed[i] = at;
  }
  out.Take(picture.bytes + picture.layout.scan, picture.end - picture.layout.scan);
  return true;
}

}  // namespace

bool CanClean(ExifContainer container) {
  return container == ExifContainer::kJpeg || container == ExifContainer::kPng || container == ExifContainer::kWebp;
}

CleanResult CleanPhotoInto(const std::uint8_t* original, std::size_t size, CleanMode mode, CleanedCopy& cleaned) {
  CleanResult result;
  MemorySource source(original, size);
  const ExifContainer container = SniffContainer(source);
  if (!CanClean(container)) {
    result.reason = container == ExifContainer::kUnknown
                        ? "not a photo file it cleans (JPEG, PNG, WebP)"
                        : std::string("a ") + ContainerName(container) +
                              " file: only JPEG, PNG and WebP photos are cleaned";
    return result;
  }
  if (container != ExifContainer::kJpeg) return CleanChunksInto(original, size, container, mode, cleaned);
  std::vector<Picture> pictures;
  MpoIndex index;
  if (!ReadPictures(original, size, pictures, index, result.reason)) return result;

  Tally tally;
  std::vector<std::size_t> placedFirst, placed;
  std::vector<std::size_t> starts(pictures.size()), ends(pictures.size());
  std::size_t indexAt = 0;   // the MPO index segment among the copy's own bytes
  std::size_t copiedTo = 0;  // bytes of the file the copy has passed
  for (std::size_t p = 0; p < pictures.size(); ++p) {
    const std::size_t start = index.found ? index.pictures[p].start : 0;
    cleaned.Take(original + copiedTo, start - copiedTo);  // what lies between an MPO's pictures
    starts[p] = cleaned.size();
    const std::size_t ownSegment = p == 0 && index.found ? index.segment : std::string::npos;
    if (!CleanPicture(pictures[p], mode, cleaned, p == 0 ? placedFirst : placed, ownSegment, indexAt, tally,
                      result.reason)) {
      return result;
    }
    // Inside an MPO picture's extent, what follows its EOI is the picture's own.
    if (index.found) cleaned.Take(pictures[p].bytes + pictures[p].end, pictures[p].size - pictures[p].end);
    ends[p] = cleaned.size();
    copiedTo = start + (index.found ? pictures[p].size : pictures[p].end);
  }
  // A trailer is not looked into (a motion photo's video holds its own position), so it does not
  // stay.
  tally.trailerDropped = size - copiedTo;

  if (index.found) {
    // The index counts the pictures' offsets from its own TIFF header, which moved with the segments
    // before it, as the pictures did with everything before them.
    const JpegSegment& mpf = pictures[0].layout.segments[index.segment];
    const std::size_t tiffStart = placedFirst[index.segment] + (index.tiffStart - mpf.start);
    for (std::size_t p = 0; p < pictures.size(); ++p) {
      const std::uint32_t offset = p == 0 ? 0 : static_cast<std::uint32_t>(starts[p] - tiffStart);
      WriteMpoEntry(cleaned.Own(indexAt), index.pictures[p].entryAt - mpf.start, index.littleEndian,
                    static_cast<std::uint32_t>(ends[p] - starts[p]), offset);
    }
  }
  result.ok = true;
  NoteTally(tally, mode, result);
  return result;
}

CleanResult CleanPhotoBytes(const std::uint8_t* original, std::size_t size, CleanMode mode, Bytes& cleaned) {
  cleaned.clear();
  CleanedCopy copy(original);
  const CleanResult result = CleanPhotoInto(original, size, mode, copy);
  if (result.ok) copy.AppendTo(cleaned);
  return result;
}

}  // namespace cleaner
