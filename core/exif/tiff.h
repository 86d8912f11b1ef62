// The TIFF vocabulary of an EXIF block: entry types and the tags the reader, the formatter and the
// test fixtures name. Numbers as the TIFF 6.0 and Exif 3.0 standards give them.
#pragma once

#include <cstdint>

namespace tiff {

enum Type : std::uint16_t {
  kByte = 1,
  kAscii = 2,
  kShort = 3,
  kLong = 4,
  kRational = 5,
  kSByte = 6,
  kUndefined = 7,
  kSShort = 8,
  kSLong = 9,
  kSRational = 10,
  // Exif 3.0's text type: UTF-8, its count including the terminating zero, as ASCII's does.
  kUtf8 = 129,
};
constexpr std::uint16_t kLastType = kSRational;

// Bytes one value of `type` takes in the file; 0 for a type without a meaning.
constexpr std::uint32_t ValueSize(std::uint16_t type) {
  switch (type) {
    case kShort:
    case kSShort: return 2;
    case kLong:
    case kSLong: return 4;
    case kRational:
    case kSRational: return 8;
    case kByte:
    case kAscii:
    case kSByte:
    case kUndefined:
    case kUtf8: return 1;
  }
  return 0;
}

// Numbers in the payload's byte order, as opposed to bytes and text.
constexpr bool IsNumberType(std::uint16_t type) { return ValueSize(type) > 1; }

}  // namespace tiff

namespace exif_tag {

// IFD0 and IFD1
constexpr std::uint16_t kImageWidth = 0x0100;
constexpr std::uint16_t kBitsPerSample = 0x0102;
constexpr std::uint16_t kCompression = 0x0103;
constexpr std::uint16_t kImageDescription = 0x010E;
constexpr std::uint16_t kMake = 0x010F;
constexpr std::uint16_t kModel = 0x0110;
constexpr std::uint16_t kOrientation = 0x0112;
constexpr std::uint16_t kXResolution = 0x011A;
constexpr std::uint16_t kYResolution = 0x011B;
constexpr std::uint16_t kResolutionUnit = 0x0128;
constexpr std::uint16_t kSoftware = 0x0131;
constexpr std::uint16_t kDateTime = 0x0132;
constexpr std::uint16_t kPredictor = 0x013D;
constexpr std::uint16_t kWhitePoint = 0x013E;
constexpr std::uint16_t kStripOffsets = 0x0111;
constexpr std::uint16_t kStripByteCounts = 0x0117;
constexpr std::uint16_t kSubIfds = 0x014A;
constexpr std::uint16_t kPanasonicJpgFromRaw = 0x002E;  // RW2's IFD0: a whole JPEG as UNDEFINED bytes
constexpr std::uint16_t kThumbnailOffset = 0x0201;      // JPEGInterchangeFormat
constexpr std::uint16_t kThumbnailLength = 0x0202;      // JPEGInterchangeFormatLength
constexpr std::uint16_t kYCbCrSubSampling = 0x0212;
constexpr std::uint16_t kYCbCrPositioning = 0x0213;
constexpr std::uint16_t kExifIfdPointer = 0x8769;
constexpr std::uint16_t kGpsIfdPointer = 0x8825;

// Exif IFD
constexpr std::uint16_t kExposureTime = 0x829A;
constexpr std::uint16_t kFNumber = 0x829D;
constexpr std::uint16_t kExposureProgram = 0x8822;
constexpr std::uint16_t kIsoSpeedRatings = 0x8827;
constexpr std::uint16_t kSensitivityType = 0x8830;
constexpr std::uint16_t kStandardOutputSensitivity = 0x8831;
constexpr std::uint16_t kRecommendedExposureIndex = 0x8832;
constexpr std::uint16_t kIsoSpeed = 0x8833;
constexpr std::uint16_t kIsoSpeedLatitudeYyy = 0x8834;
constexpr std::uint16_t kIsoSpeedLatitudeZzz = 0x8835;
constexpr std::uint16_t kExifVersion = 0x9000;
constexpr std::uint16_t kDateTimeOriginal = 0x9003;
constexpr std::uint16_t kDateTimeDigitized = 0x9004;
constexpr std::uint16_t kComponentsConfiguration = 0x9101;
constexpr std::uint16_t kCompressedBitsPerPixel = 0x9102;
constexpr std::uint16_t kShutterSpeedValue = 0x9201;
constexpr std::uint16_t kApertureValue = 0x9202;
constexpr std::uint16_t kBrightnessValue = 0x9203;
constexpr std::uint16_t kExposureBiasValue = 0x9204;
constexpr std::uint16_t kMaxApertureValue = 0x9205;
constexpr std::uint16_t kSubjectDistance = 0x9206;
constexpr std::uint16_t kMeteringMode = 0x9207;
constexpr std::uint16_t kLightSource = 0x9208;
constexpr std::uint16_t kFlash = 0x9209;
constexpr std::uint16_t kFocalLength = 0x920A;
constexpr std::uint16_t kSubjectArea = 0x9214;
constexpr std::uint16_t kMakerNote = 0x927C;
constexpr std::uint16_t kUserComment = 0x9286;
constexpr std::uint16_t kSubSecTime = 0x9290;
constexpr std::uint16_t kTemperature = 0x9400;
constexpr std::uint16_t kHumidity = 0x9401;
constexpr std::uint16_t kPressure = 0x9402;
constexpr std::uint16_t kWaterDepth = 0x9403;
constexpr std::uint16_t kAcceleration = 0x9404;
constexpr std::uint16_t kCameraElevationAngle = 0x9405;
constexpr std::uint16_t kFlashpixVersion = 0xA000;
constexpr std::uint16_t kColorSpace = 0xA001;
constexpr std::uint16_t kPixelXDimension = 0xA002;
constexpr std::uint16_t kPixelYDimension = 0xA003;
constexpr std::uint16_t kFileSource = 0xA300;
constexpr std::uint16_t kSceneType = 0xA301;
constexpr std::uint16_t kCustomRendered = 0xA401;
constexpr std::uint16_t kExposureMode = 0xA402;
constexpr std::uint16_t kWhiteBalance = 0xA403;
constexpr std::uint16_t kDigitalZoomRatio = 0xA404;
constexpr std::uint16_t kFocalLengthIn35mmFilm = 0xA405;
constexpr std::uint16_t kSceneCaptureType = 0xA406;
constexpr std::uint16_t kContrast = 0xA408;
constexpr std::uint16_t kSaturation = 0xA409;
constexpr std::uint16_t kSharpness = 0xA40A;
constexpr std::uint16_t kSubjectDistanceRange = 0xA40C;
constexpr std::uint16_t kLensSpecification = 0xA432;
constexpr std::uint16_t kCompositeImage = 0xA460;
constexpr std::uint16_t kGamma = 0xA500;

}  // namespace exif_tag

// The IFDs that number their tags afresh, and the pointers that lead to them.
namespace exif_tag {
constexpr std::uint16_t kInteropIfdPointer = 0xA005;
}  // namespace exif_tag

namespace gps_tag {
constexpr std::uint16_t kVersionId = 0x0000;
constexpr std::uint16_t kLatitudeRef = 0x0001;
constexpr std::uint16_t kLatitude = 0x0002;
constexpr std::uint16_t kLongitudeRef = 0x0003;
constexpr std::uint16_t kLongitude = 0x0004;
constexpr std::uint16_t kAltitudeRef = 0x0005;
constexpr std::uint16_t kAltitude = 0x0006;
constexpr std::uint16_t kTimeStamp = 0x0007;
constexpr std::uint16_t kStatus = 0x0009;
constexpr std::uint16_t kMeasureMode = 0x000A;
constexpr std::uint16_t kDop = 0x000B;
constexpr std::uint16_t kSpeedRef = 0x000C;
constexpr std::uint16_t kSpeed = 0x000D;
constexpr std::uint16_t kTrackRef = 0x000E;
constexpr std::uint16_t kTrack = 0x000F;
constexpr std::uint16_t kImgDirectionRef = 0x0010;
constexpr std::uint16_t kImgDirection = 0x0011;
constexpr std::uint16_t kDestLatitudeRef = 0x0013;
constexpr std::uint16_t kDestLatitude = 0x0014;
constexpr std::uint16_t kDestLongitudeRef = 0x0015;
constexpr std::uint16_t kDestLongitude = 0x0016;
constexpr std::uint16_t kDestBearingRef = 0x0017;
constexpr std::uint16_t kDestBearing = 0x0018;
constexpr std::uint16_t kDestDistanceRef = 0x0019;
constexpr std::uint16_t kDestDistance = 0x001A;
constexpr std::uint16_t kDateStamp = 0x001D;
constexpr std::uint16_t kDifferential = 0x001E;
constexpr std::uint16_t kHPositioningError = 0x001F;
}  // namespace gps_tag

namespace interop_tag {
constexpr std::uint16_t kIndex = 0x0001;
constexpr std::uint16_t kVersion = 0x0002;
}  // namespace interop_tag

// IFD0's tag for who took the photo, which editors write text into.
namespace exif_tag {
constexpr std::uint16_t kArtist = 0x013B;
}  // namespace exif_tag

// The tags Windows Explorer writes into IFD0 for a photo's title, comment, author, keywords and
// subject: BYTE values holding UTF-16LE text and its terminating zero.
namespace exif_tag {
constexpr std::uint16_t kXpTitle = 0x9C9B;
constexpr std::uint16_t kXpComment = 0x9C9C;
constexpr std::uint16_t kXpAuthor = 0x9C9D;
constexpr std::uint16_t kXpKeywords = 0x9C9E;
constexpr std::uint16_t kXpSubject = 0x9C9F;
}  // namespace exif_tag
