// Writes the seed corpus of the cleaner's fuzzer into the folder given: photos that tell their
// position in the GPS IFD and the XMP packet, in both byte orders and each segment order, with and
// without an Orientation to keep, an MPO pair, the same in a PNG and a WebP, and XMP packets alone.
// Built from code.
#include <string>

#include "fixture/located_photo.h"
#include "fuzz/seed_main.h"

namespace {

using namespace fixture;

void Make(Seeds& seeds) {
  const struct {
    const char* name;
    SegmentOrder segments;
    XmpGps xmp;
  } kinds[] = {{"camera_elements", SegmentOrder::kCamera, XmpGps::kElements},
               {"editor_attributes", SegmentOrder::kEditor, XmpGps::kAttributes},
               {"phone_none", SegmentOrder::kPhone, XmpGps::kNone}};
  for (const auto& kind : kinds) {
    for (const ByteOrder order : {ByteOrder::kIntel, ByteOrder::kMotorola}) {
      LocatedPhoto photo;
      photo.order = order;
      photo.segments = kind.segments;
      photo.xmp = kind.xmp;
      photo.extendedXmpGps = kind.segments == SegmentOrder::kEditor;
      photo.orientation = order == ByteOrder::kIntel ? 1 : 6;
      photo.width = 16;
      photo.height = 16;
      const std::string name = std::string(kind.name) + (order == ByteOrder::kIntel ? "_intel" : "_motorola");
      seeds.emplace_back(name, LocatedPhotoFile(photo));
      if (kind.segments == SegmentOrder::kCamera) {
        seeds.emplace_back(name + "_mpo", LocatedMpoFile(photo));
        seeds.emplace_back(name + "_png", LocatedPngFile(photo));
        seeds.emplace_back(name + "_webp", LocatedWebpFile(photo));
      }
    }
  }
  for (const XmpGps xmp : {XmpGps::kElements, XmpGps::kAttributes}) {
    const std::string packet = LocatedXmpPacket(xmp);
    seeds.emplace_back(xmp == XmpGps::kElements ? "xmp_elements" : "xmp_attributes", Bytes(packet.begin(), packet.end()));
  }
}

}  // namespace

int main(int argc, char** argv) { return RunSeedWriter(argc, argv, "make_clean_seeds", Make); }
