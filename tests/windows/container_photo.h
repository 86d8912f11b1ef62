// Photos in the containers the viewer reads besides JPEG, for the suites that drive the viewer: the
// same camera's EXIF block in a JPEG's APP1 segment, a HEIF's Exif item, a PNG's eXIf chunk, or as
// the whole file, as a DNG is a TIFF. The name picks the container, as it does for the viewer, so a
// table of photos is a table of names. The picture data of a HEIF or PNG is filler that no decoder
// reads, and a DNG here has no picture data at all: only a JPEG holds something libjpeg can decode.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>

#include "fixture/camera_exif.h"
#include "fixture/chunk_builder.h"
#include "fixture/exif_builder.h"
#include "fixture/isobmff_builder.h"
#include "fixture/jpeg_writer.h"

namespace wintest {

inline bool EndsWithNoCase(const std::string& name, const char* ending) {
  const std::size_t length = std::strlen(ending);
  return name.size() >= length && _stricmp(name.c_str() + name.size() - length, ending) == 0;
}

// The file for `shot` in the container its name says; a JPEG for any other name.
inline fixture::Bytes ContainerPhoto(const std::string& name, const fixture::CameraShot& shot) {
  const fixture::Bytes tiff = fixture::CameraExif(shot).Build();
  if (EndsWithNoCase(name, ".heic")) return fixture::Flatten(fixture::HeifWithExif(tiff)).bytes;
  if (EndsWithNoCase(name, ".png")) return fixture::PngWithExif(tiff).bytes;
  if (EndsWithNoCase(name, ".dng")) return tiff;
  return fixture::JpegWithApp1(tiff);
}

// A camera's photo at `path` with a thumbnail of thumbWidth x thumbHeight in IFD1 (four coloured
// quadrants), or with no IFD1 when thumbWidth is 0, as phones write HEIF and editors write PNG.
inline void WriteContainerPhoto(const std::string& path, int thumbWidth = 64, int thumbHeight = 48,
                                std::uint32_t imageWidth = 1600) {
  fixture::CameraShot shot;
  if (thumbWidth > 0) shot.thumbnail = fixture::EncodeJpeg(fixture::Quadrants(thumbWidth, thumbHeight));
  shot.width = imageWidth;
  fixture::WriteFile(path, ContainerPhoto(path, shot));
}

}  // namespace wintest
