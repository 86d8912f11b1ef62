// One photo's picture as a window asks for it: which file, which decoder, the reduction, what alpha
// lies on; decoded whole into a DIB section, on whatever thread runs it.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "dib/picture.h"
#include "picture/orientation.h"
#include "picture/picture_format.h"

struct PictureRequest {
  std::string path;  // ANSI code page
  picture::PictureDecoder decoder = picture::PictureDecoder::kJpeg;
  int reduction = 1;  // 1 to 8, as for JPEG
  // The preview: a HEIF's thumbnail item, where it has one, instead of its primary picture.
  bool preview = false;
  std::uint32_t background = 0;  // 0x00RRGGBB
  // How the decoded picture is turned to stand upright; a HEIF's own transformations do that already.
  picture::Orientation orientation = picture::Orientation::kNormal;
};

// The request's picture into target, bounded by picture::kMaxSystemPicturePixels for the system's
// component and picture::kMaxPicturePixels for libheif and libwebp; `stop`, where the decoder can
// look at it, gives up. False on any failure, with no bitmap in target.
bool DecodeRequest(const PictureRequest& request, DibTarget& target, const std::atomic<bool>& stop);

// The picture's size as its file declares it, for the reduction: for the preview, a HEIF's thumbnail
// item's where it has one. Nothing when the header says none.
std::optional<picture::PixelSize> PictureFileSize(const char* path, picture::PictureDecoder decoder,
                                                  bool preview = false);
