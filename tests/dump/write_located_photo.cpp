// write-located-photo PATH: writes a photo that tells its position (in its GPS IFD and its XMP packet)
// beside a maker note, an ICC profile, APP13 and a comment, with an Orientation of 6: the photo the
// Windows kamvista-clean is held to the native one on.
#include <cstdio>
#include <exception>

#include "fixture/located_photo.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write-located-photo PATH\n");
    return 2;
  }
  fixture::LocatedPhoto photo;
  photo.order = fixture::ByteOrder::kMotorola;
  photo.segments = fixture::SegmentOrder::kEditor;
  photo.extendedXmpGps = true;
  photo.orientation = 6;
  try {
    fixture::WriteFile(argv[1], fixture::LocatedPhotoFile(photo));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "write-located-photo: %s\n", e.what());
    return 1;
  }
  return 0;
}
