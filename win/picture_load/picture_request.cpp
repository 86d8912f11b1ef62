#include "picture_load/picture_request.h"

#include "picture/c_file.h"
#include "picture/heif_decode.h"
#include "picture/jpeg_decode.h"
#include "picture/turn_after.h"
#include "picture/webp_decode.h"
#include "wic/wic_decode.h"

bool DecodeRequest(const PictureRequest& request, DibTarget& target, const std::atomic<bool>& stop) {
  bool decoded = false;
  switch (request.decoder) {
    case picture::PictureDecoder::kWic:
      decoded = DecodeWicFile(request.path.c_str(), request.reduction, target, picture::kMaxSystemPicturePixels,
                              request.background, request.orientation, [&stop] { return stop.load(); });
      break;
    case picture::PictureDecoder::kJpeg: {
      // Read whole and let go of, as the other decoders here do: this decode is not stopped once
      // begun, and the photo's table may be read again meanwhile, by a reader that opens the file for
      // itself alone.
      const auto bytes = picture::ReadWholeFile(request.path.c_str(), picture::kMaxPictureFileBytes);
      decoded = bytes && picture::DecodeJpegMemory(bytes->data(), bytes->size(), request.reduction, target,
                                                   picture::kAnyPixelCount, request.orientation);
      break;
    }
    // libheif turns the picture by the file's own transformations, and the preview takes the
    // thumbnail item where there is one.
    case picture::PictureDecoder::kHeif:
      decoded = picture::DecodeHeifFile(request.path.c_str(),
                                        request.preview ? picture::HeifImage::kThumbnail : picture::HeifImage::kPrimary,
                                        request.reduction, target, picture::kMaxPicturePixels, request.background);
      break;
    case picture::PictureDecoder::kWebp: {
      picture::TurnAfterDecode turned(target, request.orientation);
      decoded = picture::DecodeWebpFile(request.path.c_str(), request.reduction, turned, picture::kMaxPicturePixels,
                                        request.background) &&
                turned.Finish();
      break;
    }
  }
  if (!decoded) target.bitmap.Reset();
  return decoded;
}

std::optional<picture::PixelSize> PictureFileSize(const char* path, picture::PictureDecoder decoder, bool preview) {
  switch (decoder) {
    case picture::PictureDecoder::kWic: return picture::DeclaredFileSize(path);
    case picture::PictureDecoder::kJpeg: return picture::JpegFileFrameSize(path);
    case picture::PictureDecoder::kHeif:
      return picture::HeifFileSize(path, preview ? picture::HeifImage::kThumbnail : picture::HeifImage::kPrimary);
    case picture::PictureDecoder::kWebp: return picture::WebpFileSize(path);
  }
  return std::nullopt;
}
