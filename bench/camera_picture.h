// A picture with what a camera photo has, to encode as the JPEG a decode benchmark decodes.
#pragma once

#include <cmath>
#include <cstdint>

#include "fixture/jpeg_writer.h"

namespace bench {

inline std::uint8_t ClampByte(double v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// A flat or purely periodic picture would compress to almost nothing and make entropy decoding look
// cheap. This one mixes what a photo has: broad shading, areas of fine texture next to smooth ones,
// hard edges and sensor noise, in colours that drift across the frame. YCbCr 4:2:0, as cameras store.
inline fixture::JpegPicture CameraLikePicture(int width, int height, int quality) {
  fixture::JpegPicture picture;
  picture.width = width;
  picture.height = height;
  picture.quality = quality;  // jpeg_set_defaults stores YCbCr 4:2:0
  picture.pixel = [width, height](int x, int y, std::uint8_t* rgb) {
    constexpr double kTau = 6.283185307179586;
    const double u = static_cast<double>(x) / width;
    const double v = static_cast<double>(y) / height;
    const double shade =
        128 + 70 * std::sin(kTau * (1.3 * u + 0.7 * v)) * std::cos(kTau * (0.9 * v - 0.4 * u));
    const double busy = 0.5 + 0.5 * std::sin(kTau * 2.1 * u + 3 * std::sin(kTau * 1.7 * v));
    const double texture = 45 * busy * std::sin(x * 0.21 + 6 * std::sin(y * 0.013)) *
                           std::sin(y * 0.17 + 5 * std::sin(x * 0.011));
    const double edges = static_cast<double>(((x / 97) + (y / 61)) & 3) * 14;
    const double grey = shade + texture + edges - 21;
    const double tint[3] = {30 * std::sin(kTau * (0.8 * u + 0.1)), 20 * std::sin(kTau * 1.1 * v),
                            35 * std::cos(kTau * (0.5 * u + 0.6 * v))};
    for (std::uint32_t c = 0; c < 3; ++c) {
      const double noise = static_cast<double>(fixture::PixelHash(x, y, c) % 25) - 12;
      rgb[c] = ClampByte(grey + tint[c] + noise * (0.4 + busy));
    }
  };
  return picture;
}

}  // namespace bench
