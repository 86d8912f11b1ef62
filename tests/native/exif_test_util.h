// Shared helpers for the reader tests: read bytes built by the fixture writer.
#pragma once

#include <string>
#include <vector>

#include "exif/exif_reader.h"
#include "fixture/exif_builder.h"

// In code page 932 this character takes two bytes, so with the terminator the literal has size 3.
// In UTF-8 it would take three and give 4, and the build stops here.
static_assert(sizeof("表") == 3, "the tests compare code page 932 literals: build them with GCC");

namespace testutil {

inline const char kFileLine[] = "画像ファイル：             \t\tIMG_0001.JPG";

inline bool ReadJpeg(CExifReader& reader, const fixture::Bytes& jpeg) {
  return reader.ReadBytes(jpeg.data(), jpeg.size(), "C:\\DCIM\\IMG_0001.JPG");
}

// The result of ReadJpeg is dropped, so a failed read shows only in the lines it left behind.
inline std::vector<std::string> Lines(const fixture::Tiff& tiff) {
  CExifReader reader;
  ReadJpeg(reader, fixture::JpegWithApp1(tiff));
  return reader.m_lines;
}

inline const char* OrderName(fixture::ByteOrder order) {
  return order == fixture::ByteOrder::kIntel ? "II" : "MM";
}

}  // namespace testutil
