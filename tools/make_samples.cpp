// kamvista-make-samples FOLDER: writes a few photos shaped like a 2000s compact camera's into FOLDER,
// for trying the viewer and the dump tool without a camera at hand. Each one is checked by decoding
// it again before it is written.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixture/camera_exif.h"
#include "fixture/exif_builder.h"
#include "fixture/jpeg_writer.h"
#include "picture/jpeg_decode.h"

namespace {

constexpr int kMainWidth = 320;
constexpr int kMainHeight = 240;
constexpr int kThumbnailWidth = 160;
constexpr int kThumbnailHeight = 120;
constexpr int kMainQuality = 90;
constexpr int kThumbnailQuality = 75;

// "運動会の表彰式" (sports day award ceremony) in code page 932, spelled as bytes so that a compiler
// without the CP932 execution charset writes the same file. 表 ends in 5C, the backslash byte.
const char kJapaneseDescription[] = "\x89\x5E\x93\xAE\x89\xEF\x82\xCC\x95\x5C\x8F\xB2\x8E\xAE";

struct Sample {
  const char* name;
  int scene;  // varies the picture so that the photos can be told apart
  bool thumbnail;
  fixture::CameraShot shot;
  // As a phone's share sheet or a photo editor saves it: a JFIF APP0 before the EXIF segment.
  bool jfifFirst = false;
};

// A landscape in flat colours: sky fading to the horizon, a sun, green ground with a red stripe.
// Drawn in relative coordinates so that the thumbnail shows the same picture as the photo. No JFIF
// segment: a camera's file starts with its EXIF APP1.
fixture::JpegPicture Scene(int width, int height, int scene, int quality) {
  fixture::JpegPicture picture;
  picture.width = width;
  picture.height = height;
  picture.quality = quality;
  picture.jfif = false;
  picture.pixel = [width, height, scene](int x, int y, std::uint8_t* p) {
    const double sunX = 0.2 + 0.2 * scene;
    const double u = static_cast<double>(x) / width;
    const double v = static_cast<double>(y) / height;
    int r, g, b;
    if (v < 0.6) {
      r = static_cast<int>(90 + 120 * v);
      g = static_cast<int>(140 + 100 * v);
      b = 235 - 30 * scene;
      if (std::hypot(u - sunX, (v - 0.2) * height / width) < 0.06) r = 255, g = 230, b = 80;
    } else {
      r = 40 + 20 * scene;
      g = static_cast<int>(160 - 80 * (v - 0.6));
      b = 50;
      if (std::fabs(v - 0.8) < 0.03) r = 200, g = 40, b = 40;
    }
    p[0] = static_cast<std::uint8_t>(r);
    p[1] = static_cast<std::uint8_t>(g);
    p[2] = static_cast<std::uint8_t>(b);
  };
  return picture;
}

// Decoded again by the viewer's own decoder, whole and at its size.
class SizeCheck : public picture::PixelTarget {
 public:
  std::uint8_t* Allocate(int width, int height, std::size_t stride) override {
    width_ = width;
    height_ = height;
    pixels_.resize(stride * static_cast<std::size_t>(height));
    return pixels_.data();
  }
  void Expect(const fixture::Bytes& jpeg, int width, int height, const char* what) {
    if (!picture::DecodeJpegMemory(jpeg.data(), jpeg.size(), 1, *this) || width_ != width ||
        height_ != height) {
      throw std::runtime_error(std::string(what) + " does not decode whole at its size");
    }
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

fixture::Bytes Photo(Sample sample) {
  SizeCheck check;
  if (sample.thumbnail) {
    fixture::Bytes thumbnail =
        fixture::EncodeJpeg(Scene(kThumbnailWidth, kThumbnailHeight, sample.scene, kThumbnailQuality));
    check.Expect(thumbnail, kThumbnailWidth, kThumbnailHeight, "the thumbnail");
    sample.shot.thumbnail = std::move(thumbnail);
  }
  sample.shot.width = kMainWidth;
  sample.shot.height = kMainHeight;

  fixture::JpegPicture main = Scene(kMainWidth, kMainHeight, sample.scene, kMainQuality);
  main.jfif = sample.jfifFirst;  // the encoder writes its JFIF APP0 before the APP1
  main.app1 = {'E', 'x', 'i', 'f', 0, 0};
  const fixture::Bytes tiff = fixture::CameraExif(sample.shot).Build();
  main.app1.insert(main.app1.end(), tiff.begin(), tiff.end());
  const fixture::Bytes photo = fixture::EncodeJpeg(main);

  // The EXIF segment right after SOI, or after the JFIF APP0 (18 bytes).
  const std::size_t exifAt = sample.jfifFirst ? 2 + 18 : 2;
  if (photo.size() < exifAt + 10 || photo[exifAt] != 0xFF || photo[exifAt + 1] != 0xE1 ||
      !std::equal(main.app1.begin(), main.app1.begin() + 6, photo.begin() + exifAt + 4) ||
      (sample.jfifFirst &&
       (photo[3] != 0xE0 || !std::equal(photo.begin() + 6, photo.begin() + 10, "JFIF")))) {
    throw std::runtime_error(std::string(sample.name) + ": the EXIF segment is not where it belongs");
  }
  check.Expect(photo, kMainWidth, kMainHeight, "the photo");
  return photo;
}

std::vector<Sample> Samples() {
  std::vector<Sample> list;

  Sample intel{"intel_camera.jpg", 0, true, {}};
  list.push_back(intel);

  Sample motorola{"motorola_camera.jpg", 1, true, {}};
  motorola.shot.order = fixture::ByteOrder::kMotorola;
  motorola.shot.make = "KAWASEMI ELECTRIC";
  motorola.shot.model = "KE-Z50";
  motorola.shot.software = "KE-Z50 v2.10";
  motorola.shot.dateTime = "2006:12:24 18:05:11";
  motorola.shot.exposureDenominator = 60;
  motorola.shot.fNumberTenths = 40;
  motorola.shot.iso = 200;
  motorola.shot.exposureBiasThirds = -1;
  motorola.shot.flash = 0x19;
  motorola.shot.focalLengthTenths = 173;
  motorola.shot.focalLength35mm = 105;
  list.push_back(motorola);

  Sample japanese{"japanese_description.jpg", 2, true, {}};
  japanese.shot.description = kJapaneseDescription;
  japanese.shot.dateTime = "2005:10:09 11:42:07";
  japanese.shot.exposureDenominator = 500;
  japanese.shot.fNumberTenths = 56;
  japanese.shot.iso = 64;
  japanese.shot.exposureBiasThirds = 2;
  list.push_back(japanese);

  Sample bare{"no_thumbnail.jpg", 3, false, {}};
  bare.shot.order = fixture::ByteOrder::kMotorola;
  bare.shot.description = "";
  bare.shot.dateTime = "2003:04:01 07:30:00";
  bare.shot.exposureDenominator = 30;
  bare.shot.fNumberTenths = 20;
  bare.shot.iso = 400;
  bare.shot.makerNoteSize = 1024;
  list.push_back(bare);

  Sample shared{"shared_from_phone.jpg", 1, true, {}};
  shared.jfifFirst = true;
  shared.shot.make = "HINODE MOBILE";
  shared.shot.model = "HM-7";
  shared.shot.software = "HM-7 Camera 3.1";
  shared.shot.dateTime = "2008:05:05 14:20:33";
  shared.shot.exposureDenominator = 250;
  shared.shot.fNumberTenths = 24;
  shared.shot.focalLengthTenths = 42;
  shared.shot.focalLength35mm = 28;
  list.push_back(shared);

  // As an editor leaves a photo: a title in Exif 3.0's UTF-8 type, Explorer's tags and a comment in
  // UTF-16, with characters code page 932 lacks (the viewer shows "?", the dump the original).
  Sample unicode{"unicode_text.jpg", 2, true, {}};
  unicode.shot.order = fixture::ByteOrder::kMotorola;
  unicode.shot.moreIfd0 = {
      fixture::Utf8(exif_tag::kArtist, u8"山田 🎆 한국어"),
      fixture::ExplorerText(exif_tag::kXpTitle, u"夏休み 简体 😀"),
      fixture::ExplorerText(exif_tag::kXpKeywords, u"海;花火"),
  };
  unicode.shot.userComment = {'U', 'N', 'I', 'C', 'O', 'D', 'E', 0};
  const fixture::Bytes comment =
      fixture::Utf16(u"\uFEFF家族 👨‍👩‍👧", fixture::ByteOrder::kIntel);
  unicode.shot.userComment.insert(unicode.shot.userComment.end(), comment.begin(), comment.end());
  list.push_back(unicode);

  return list;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: kamvista-make-samples FOLDER\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  try {
    std::filesystem::create_directories(folder);
    for (const Sample& sample : Samples()) {
      fixture::WriteFile((folder / sample.name).string(), Photo(sample));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kamvista-make-samples: %s\n", e.what());
    return 1;
  }
  return 0;
}
