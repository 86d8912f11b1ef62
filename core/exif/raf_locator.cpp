#include "exif/raf_locator.h"

#include <algorithm>
#include <cstring>

#include "exif/jpeg_locator.h"
#include "exif/source_reads.h"
#include "exif/subrange_source.h"

ExifLocation LocateRafExif(ByteSource& source, LocatorNote* note) {
  constexpr std::size_t kSignatureSize = sizeof raf_layout::kSignature - 1;
  std::uint8_t signature[kSignatureSize];
  if (!source_reads::CopyAt(source, 0, kSignatureSize, signature) ||
      std::memcmp(signature, raf_layout::kSignature, kSignatureSize) != 0) {
    return NotFound(LocatorFault::kNotContainer, note);
  }
  std::uint64_t offset = 0, length = 0;
  if (!source_reads::BigEndianAt(source, raf_layout::kPreviewOffsetField, 4, offset) ||
      !source_reads::BigEndianAt(source, raf_layout::kPreviewLengthField, 4, length)) {
    return NotFound(LocatorFault::kTruncated, note);
  }
  if (length == 0) return NotFound(LocatorFault::kNoExif, note);
  if (offset >= source.Size()) return NotFound(LocatorFault::kBadOffset, note);

  SubrangeSource preview(source, offset, length);
  const ExifLocation inPreview = LocateJpegExif(preview);
  if (inPreview.failure != ExifReadFailure::kNone) {
    if (preview.Size() < length) return NotFound(LocatorFault::kTruncated, note);
    return NotFound(
        inPreview.failure == ExifReadFailure::kSegmentLength ? LocatorFault::kBadSize : LocatorFault::kNoExif,
        note);
  }
  // A JPEG cut right after its "Exif" identifier is read as a cut EXIF segment, its TIFF data
  // beginning past the end; inside a RAF that is a file cut short.
  if (inPreview.tiffOffset > preview.Size()) return NotFound(LocatorFault::kTruncated, note);
  if (note) note->fault = LocatorFault::kNone;
  ExifLocation location = inPreview;
  location.tiffOffset += offset;
  location.blockEnd += offset;
  // The walker reads the preview's bytes only, whatever its segment claims.
  location.tiffLength = std::min(inPreview.tiffLength, length - std::min(length, inPreview.tiffOffset));
  return location;
}
