// kamvista-make-viewer-pictures FOLDER: writes the HEIF and WebP photos of fixture/viewer_pictures.h
// into FOLDER, encoded by the native libheif and libwebp, for the viewer's suites in the Windows
// builds, which have no encoders to make their own.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "fixture/exif_builder.h"
#include "fixture/heif_writer.h"
#include "fixture/viewer_pictures.h"
#include "fixture/webp_writer.h"

namespace {

using namespace fixture;

void Write(const std::string& folder, const std::string& name, const Bytes& bytes) {
  WriteFile(folder + "/" + name, bytes);
}

HeifPicture Heif(const RgbaPicture& picture) {
  HeifPicture heif;
  heif.picture = picture;
  return heif;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kamvista-make-viewer-pictures FOLDER\n");
    return 2;
  }
  try {
    const std::string folder = argv[1];
    std::filesystem::create_directories(folder);
    const RgbaPicture quadrants = QuadrantPicture(kViewerPictureWidth, kViewerPictureHeight);

    HeifPicture withThumbnail = Heif(quadrants);
    withThumbnail.thumbnail = PlainPicture(kViewerPictureWidth, kViewerPictureHeight, kViewerThumbnailColour);
    withThumbnail.thumbnailBox = kViewerThumbnailBox;
    Write(folder, kViewerHeicWithThumbnail, EncodeHeif(withThumbnail));
    HeifPicture turned = Heif(quadrants);
    turned.orientation = 6;
    turned.exif = Tiff(ByteOrder::kIntel).Ifd0({Short(0x0112, 6)}).Build();  // as a phone says it too
    Write(folder, kViewerHeicTurned, EncodeHeif(turned));

    Write(folder, kViewerWebp, EncodeWebpLossy(quadrants));
    Write(folder, kViewerWebpAlpha,
          EncodeWebpLossless(QuadrantPicture(kViewerPictureWidth, kViewerPictureHeight, true)));

    for (int i = 0; i < kViewerSteps; ++i) {
      Write(folder, kViewerStepPrefix + std::to_string(i) + ".heic",
            EncodeHeif(Heif(QuadrantPicture(ViewerStepWidth(i), kViewerStepHeight))));
    }

    const CodedHevc tile = CodedPrimary(EncodeHeif(Heif(QuadrantPicture(64, 64))));
    Write(folder, kViewerHeicHuge, AssembleHeif(tile, 60000, 60000));
    HeifGrid grid;
    grid.tiles.assign(100 * 100, tile);
    grid.columns = grid.rows = 100;
    grid.outputWidth = grid.outputHeight = 6400;
    Write(folder, kViewerHeicTiles, AssembleHeifGrid(grid));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kamvista-make-viewer-pictures: %s\n", e.what());
    return 1;
  }
  return 0;
}
