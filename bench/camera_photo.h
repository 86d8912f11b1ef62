// A camera photo file for the benchmarks: the shot's EXIF block, then a main image laid out as a
// baseline JPEG whose scan data is noise. Only the main image's length matters to what is measured.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fixture/camera_exif.h"
#include "fixture/exif_builder.h"

namespace bench {

// The scan data of the main image: what follows the EXIF segment in a camera file up to the end.
// It is laid out as a baseline JPEG (tables, frame, scan) so that a library walking the segments
// finds the ones it expects.
inline fixture::Bytes MainImageAfterExif(std::size_t size) {
  fixture::Bytes out = {0xFF, 0xDB, 0x00, 0x43, 0x00};  // DQT, one 8-bit table
  for (int i = 0; i < 64; ++i) out.push_back(static_cast<std::uint8_t>(2 + i / 4));
  const fixture::Bytes frame = {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x06, 0x00, 0x08, 0x00, 0x03,
                                0x01, 0x21, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00};  // SOF0 2048x1536
  out.insert(out.end(), frame.begin(), frame.end());
  const fixture::Bytes scan = {0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00,
                               0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00};
  out.insert(out.end(), scan.begin(), scan.end());
  std::uint32_t state = 1;
  while (out.size() + 2 < size) {
    state = state * 1664525u + 1013904223u;
    const auto byte = static_cast<std::uint8_t>(state >> 24);
    out.push_back(byte == 0xFF ? 0xFE : byte);  // no markers inside the entropy-coded data
  }
  out.push_back(0xFF);
  out.push_back(0xD9);
  return out;
}

// The whole file, `size` bytes long (or the EXIF part alone, when that is longer), with the segments
// `before` between SOI and the EXIF segment.
inline fixture::Bytes CameraPhoto(const fixture::CameraShot& shot, std::size_t size,
                                  const fixture::Bytes& before = {}) {
  const fixture::Bytes tiff = fixture::CameraExif(shot).Build();
  const std::size_t exifPart = 2 + before.size() + 10 + tiff.size();
  return fixture::JpegWithApp1After(before, tiff, MainImageAfterExif(size > exifPart ? size - exifPart : 0));
}

}  // namespace bench
