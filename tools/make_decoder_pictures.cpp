// kamvista-make-decoder-pictures FOLDER: writes the HEIF and WebP pictures of
// fixture/decoder_pictures.h into FOLDER, encoded by the native libheif and libwebp, for the Windows
// build's test of its cross-built decoders (which have no encoders to make their own).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "fixture/decoder_pictures.h"
#include "fixture/heif_writer.h"
#include "fixture/webp_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kamvista-make-decoder-pictures FOLDER\n");
    return 2;
  }
  try {
    std::filesystem::create_directories(argv[1]);
    for (const fixture::DecoderPicture& p : fixture::kDecoderPictures) {
      const auto source = fixture::DecoderPictureSource(p);
      fixture::Bytes bytes;
      if (p.format == fixture::DecoderPictureFormat::kWebp) {
        bytes = p.lossless ? fixture::EncodeWebpLossless(source) : fixture::EncodeWebpLossy(source);
      } else {
        fixture::HeifPicture heif{source};
        heif.codec = std::string(p.name).find(".avif") != std::string::npos ? fixture::HeifCodec::kAv1
                                                                             : fixture::HeifCodec::kHevc;
        heif.orientation = p.orientation;
        bytes = fixture::EncodeHeif(heif);
      }
      fixture::WriteFile(std::string(argv[1]) + "/" + p.name, bytes);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kamvista-make-decoder-pictures: %s\n", e.what());
    return 1;
  }
  return 0;
}
