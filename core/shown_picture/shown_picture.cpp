#include "shown_picture/shown_picture.h"

#include "exif/file_byte_source.h"

picture::Orientation ShownOrientation(ExifContainer container, int exifOrientation) {
  if (container == ExifContainer::kHeif) return picture::Orientation::kNormal;
  return picture::OrientationFromExif(exifOrientation);
}

std::vector<RawPreview> RawPreviewsOf(const std::string& path) {
  // Room for the IFDs and a preview's markers; what lies beyond is fetched where it is looked at.
  constexpr std::size_t kWindow = 64 * 1024;
  FileByteSource source(kWindow);
  if (!source.Open(path, 4096)) return {};
  return FindRawPreviews(source);
}

int ReductionWithin(picture::PixelSize stored, std::uint64_t maxPixels) {
  for (int n = 1; n < 8; n *= 2) {
    const std::uint64_t w = (static_cast<std::uint64_t>(stored.width) + n - 1) / n;
    const std::uint64_t h = (static_cast<std::uint64_t>(stored.height) + n - 1) / n;
    if (w * h <= maxPixels) return n;
  }
  return 8;
}
