// How many pixels a whole picture may have before a decoder refuses it: the size its file declares,
// checked before anything that size is allocated. The largest camera photos are some 102 megapixels
// (11648 x 8736), about 300 MB as a 24-bit bitmap; a crafted file declaring 60000 x 60000 would want
// more than 10 GB.
#pragma once

#include <cstdint>

namespace picture {

constexpr std::uint64_t kMaxPicturePixels = 105 * 1000 * 1000;

// The longest file a decoder that reads its file whole takes: a photo of the largest size above,
// stored losslessly, is some 200 MB.
constexpr std::uint64_t kMaxPictureFileBytes = 256 * 1024 * 1024;

}  // namespace picture
