#include "picture_load/picture_request.h"

#include "picture/jpeg_decode.h"
#include "wic/wic_decode.h"

bool DecodeRequest(const PictureRequest& request, DibTarget& target, const std::atomic<bool>& stop) {
  bool decoded = false;
  switch (request.decoder) {
    case picture::PictureDecoder::kWic:
      decoded = DecodeWicFile(request.path.c_str(), request.reduction, target, picture::kMaxPicturePixels,
                              request.background, request.orientation, [&stop] { return stop.load(); });
      break;
    case picture::PictureDecoder::kJpeg:
      decoded = picture::DecodeJpegFile(request.path.c_str(), request.reduction, target, request.orientation);
      break;
    // libheif and libwebp are not in this build yet: such a photo shows no picture.
    case picture::PictureDecoder::kHeif:
    case picture::PictureDecoder::kWebp: break;
  }
  if (!decoded) target.bitmap.Reset();
  return decoded;
}

std::optional<picture::PixelSize> PictureFileSize(const char* path, picture::PictureDecoder decoder) {
  switch (decoder) {
    case picture::PictureDecoder::kWic: return picture::DeclaredFileSize(path);
    case picture::PictureDecoder::kJpeg: return picture::JpegFileFrameSize(path);
    case picture::PictureDecoder::kHeif:
    case picture::PictureDecoder::kWebp: break;
  }
  return std::nullopt;
}
