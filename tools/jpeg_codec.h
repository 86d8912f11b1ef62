// Small libjpeg encoder and decoder for the sample writer: whole images in memory, errors as
// exceptions. Only the native build has libjpeg.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace samples {

using Bytes = std::vector<std::uint8_t>;

struct RgbImage {
  int width = 0;
  int height = 0;
  Bytes pixels;  // width * height * 3, rows top to bottom
};

// A baseline JPEG of `image` without a JFIF APP0. When `app1` is not empty it becomes an APP1
// segment (the bytes after the length: "Exif\0\0" and the TIFF data) right after SOI.
// Throws std::runtime_error with libjpeg's message when libjpeg fails.
Bytes EncodeJpeg(const RgbImage& image, int quality, const Bytes& app1 = {});

// Decodes `jpeg` fully; throws std::runtime_error when libjpeg can't.
RgbImage DecodeJpeg(const Bytes& jpeg);

}  // namespace samples
