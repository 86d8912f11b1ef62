// Finds the EXIF block of a JPEG file: the TIFF data of its EXIF APP1 segment.
#pragma once

#include "exif/byte_source.h"
#include "exif/exif_location.h"

// The file must begin with SOI and an APP1 segment whose identifier begins "Exif" (the identifier's
// two zero bytes are not looked at). The walker may read the segment's TIFF data and the two bytes
// after the segment.
ExifLocation LocateJpegExif(ByteSource& source);
