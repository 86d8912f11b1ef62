// Which picture of a photo file the viewer shows, and turned how: the rules the preview and the
// enlarged window share, with no window.
#pragma once

#include <string>
#include <vector>

#include "exif/locate_exif.h"
#include "exif/raw_previews.h"
#include "picture/orientation.h"

// How the picture is turned to stand upright. A HEIF's own transformations (irot, imir, clap) turn
// its pictures, and its EXIF Orientation describes the result of those: applied again it would turn
// the picture twice. Every other container's pixels are as stored, and the EXIF Orientation says
// how they stand.
picture::Orientation ShownOrientation(ExifContainer container, int exifOrientation);

// The JPEG previews of a raw file (TIFF-based, CR3, RAF) at `path`, whose own pixels the viewer does
// not develop; none for a photo of another kind, or when the file cannot be read.
std::vector<RawPreview> RawPreviewsOf(const std::string& path);

// The reduction (1 to 8) that keeps a decode of `stored` pixels no larger than `maxPixels`: the
// preview's bound, for a raw file whose smallest preview is a large one.
int ReductionWithin(picture::PixelSize stored, std::uint64_t maxPixels);
