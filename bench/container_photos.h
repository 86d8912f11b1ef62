// The photos of the container benchmark, at the sizes users' files have: a phone's HEIC, a camera's
// raw file (DNG and the raw formats built on TIFF) and a PNG an editor saved with the camera's EXIF.
// Each holds its EXIF block where its maker puts it; the bulk no EXIF reader looks at (the coded
// picture, the sensor data, the compressed image chunks' contents) is zeros, as holes of the file.
#pragma once

#include <string>

#include "fixture/container_file.h"

namespace bench {

struct ContainerPhoto {
  std::string name;  // as its maker names it, in the folder of such files
  fixture::SparseFile file;
};

// The i-th of a folder of such files; the files vary as a folder's do (size, byte order, the camera's
// settings, the thumbnail, the raw format).
ContainerPhoto PhoneHeic(int i);
ContainerPhoto CameraRaw(int i);
ContainerPhoto EditedPng(int i);

}  // namespace bench
