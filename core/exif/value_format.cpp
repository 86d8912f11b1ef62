#include "exif/value_format.h"

#include <cmath>
#include <iterator>
#include <optional>

#include "exif/decimal.h"
#include "exif/text_value.h"
#include "exif/tiff.h"

namespace {

enum class RationalForm { kExposureTime, kDecimal };

const char* const kExposureProgram[] = {
    "0x00 : 未定義",
    "0x01 : マニュアル",
    "0x02 : ノーマルプログラム",
    "0x03 : 露出優先",
    "0x04 : シャッター優先",
    "0x05 : creativeプログラム（被写界深度方向にバイアス）",
    "0x06 : actionプログラム（シャッタースピード高速側にバイアス）",
    "0x07 : ポートレイトモード（クローズアップ撮影、背景はフォーカス外す）",
    "0x08 : ランドスケープモード（landscape 撮影、背景はフォーカス合う）",
};

const char* const kMeteringMode[] = {
    "0x00 : 不明",
    "0x01 : 平均（Average）",
    "0x02 : 中央重点（CenterWeightedAverage）",
    "0x03 : スポット（Spot）",
    "0x04 : マルチスポット（MutiSpot）",
    "0x05 : 分割測光（Pattern）",
    "0x06 : 部分測光（Partial）",
};
const char kMeteringOther[] = "0xFF : その他";

const char* const kFlash[] = {
    "bit 0   : 0   : ストロボ発光せず",
    "bit 0   : 1   : ストロボ発光",
};

const char* const kCustomRendered[] = {
    "0x00 : ノーマル処理",
    "0x01 : エフェクトあり",
};

const char* const kExposureMode[] = {
    "0x00 : 自動露光",
    "0x01 : マニュアル露光",
    "0x02 : 自動ブラケット",
};

const char* const kWhiteBalance[] = {
    "0x00 : 自動ホワイト・バランス",
    "0x01 : マニュアル・ホワイト・バランス",
};

const char* const kSceneCaptureType[] = {
    "0x00 : スタンダードing*2.2",
    "0x01 : ランドスケープpression*2.2",
    "0x02 : ポートレイトode*2.2",
    "0x03 : 夜景ボ機能あり*2.2",
};

// Contrast and sharpness share these.
const char* const kContrast[] = {
    "0x00 : ノーマル",
    "0x01 : ソフト",
    "0x02 : ハード",
};

const char* const kSaturation[] = {
    "0x00 : ノーマル",
    "0x01 : 低飽和",
    "0x02 : 高飽和",
};

const char* const kSubjectDistanceRange[] = {
    "0x00 : 不明",
    "0x01 : マクロ",
    "0x02 : 近景",
    "0x03 : 遠景",
};

// Which of ISO 12232's sensitivities the camera recorded.
const char* const kSensitivityType[] = {
    "0x00 : 不明",
    "0x01 : 標準出力感度（SOS）",
    "0x02 : 推奨露光指数（REI）",
    "0x03 : ISOスピード",
    "0x04 : SOSとREI",
    "0x05 : SOSとISOスピード",
    "0x06 : REIとISOスピード",
    "0x07 : SOSとREIとISOスピード",
};

const char* const kCompositeImage[] = {
    "0x00 : 不明",
    "0x01 : 合成画像でない",
    "0x02 : 一般の合成画像",
    "0x03 : 撮影時に合成した画像",
};

// TIFF 6.0's two and the floating-point one of Adobe's TIFF Technical Note 3; codes begin at 1.
const char* const kPredictor[] = {
    "0x01 : 予測なし",
    "0x02 : 水平差分",
    "0x03 : 浮動小数点の水平差分",
};

const char* const kComponent[] = {
    "0x00 : なし", "0x01 : Y", "0x02 : Cb", "0x03 : Cr", "0x04 : R", "0x05 : G", "0x06 : B",
};
// Ideographic spaces around the colon: the walk finds no ": " here and keeps the text whole.
const char kComponentsRgb[] = "0x04050600　:　RGB";
const char kComponentsYCbCr[] = "0x01020300　:　YCbCr";

const char kColorSpaceSrgb[] = "0x0001 : sRGB";
const char kColorSpaceUncalibrated[] = "0xFFFF : Uncalibrated";
const char kFileSourceCamera[] = "0x03 : デジタルカメラ";
const char kSceneTypeDirect[] = "0x01 : 直接撮影された画像";

// Whole APEX time values -5 .. 11 with the shutter speed a camera names them by.
const char* const kShutterSpeed[] = {
    "-5 : 30sec",    "-4 : 15sec",    "-3 :  8sec",    "-2 :  4sec",     "-1 :  2sec",     " 0 :  1sec",
    " 1 : 1/2sec",   " 2 : 1/4sec",   " 3 : 1/8sec",   " 4 : 1/15sec",   " 5 : 1/30sec",   " 6 : 1/60sec",
    " 7 : 1/125sec", " 8 : 1/250sec", " 9 : 1/500sec", "10 : 1/1000sec", "11 : 1/2000sec",
};
constexpr int kShutterSpeedFirst = -5;

struct LightSourceText {
  std::uint32_t code;
  const char* text;
};
const LightSourceText kLightSource[] = {
    {0x00, "0x00 : 不明"},
    {0x01, "0x01 : 昼光"},
    {0x02, "0x02 : 蛍光灯"},
    {0x03, "0x03 : タングステン(incandescent light)"},
    {0x04, "0x04 : フラッシュ*2.2"},
    {0x09, "0x09 : 晴れ*2.2"},
    {0x0A, "0x0A : 曇り*2.2"},
    {0x0B, "0x0B : 日陰*2.2"},
    {0x0C, "0x0C : Daylight 蛍光灯(D 5700-7100K)*2.2"},
    {0x0D, "0x0D : Day white 蛍光灯(N 4600-5400K)*2.2"},
    {0x0E, "0x0E : Cool white 蛍光灯(W 3900-4500K)*2.2"},
    {0x0F, "0x0F : White 蛍光灯(WW 3200-3700K)*2.2"},
    {0x11, "0x11 : 標準光A"},
    {0x12, "0x12 : 標準光B"},
    {0x13, "0x13 : 標準光C"},
    {0x14, "0x14 : D55"},
    {0x15, "0x15 : D65"},
    {0x16, "0x16 : D75"},
    {0x17, "0x17 : D50*2.2"},
    {0x18, "0x18 : ISOスタジオ・タングステン*2.2"},
    {0xFF, "0xFF : その他"},
};

template <std::size_t Size>
void AppendRow(std::string& out, const char* const (&table)[Size], std::uint32_t index) {
  if (index < Size) out += table[index];
}

// A second and longer in seconds; shorter ones as the 1/n a camera names them by, unless 1/n is more
// than a tenth off the true time (2/3 s is not 1/1 s), when the seconds are shown too. Seconds have
// one decimal, without a trailing ".0".
void AppendExposureTime(std::string& out, std::int64_t numerator, std::int64_t denominator) {
  const double seconds = static_cast<double>(numerator) / static_cast<double>(denominator);
  const std::int64_t oneOver = denominator / numerator;
  if (std::fabs(seconds) < 1 &&
      std::fabs(1.0 / static_cast<double>(oneOver) - seconds) <= std::fabs(seconds) / 10) {
    out += "1/";
    AppendInteger(out, oneOver);
  } else {
    AppendFixed(out, seconds, 1);
    if (out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
  }
}

// Four digits ("0232"), or fewer followed by zero bytes; bytes that are no digits are shown as bytes.
void AppendVersion(std::string& out, std::uint32_t n) {
  std::uint8_t bytes[4];
  bool digits = true, ended = false;
  for (int i = 0; i < 4; ++i) {
    bytes[i] = static_cast<std::uint8_t>(n >> (8 * i) & 0xFF);
    if (bytes[i] == 0) {
      ended = true;
    } else if (ended || bytes[i] < '0' || bytes[i] > '9') {
      digits = false;
    }
  }
  if (!digits) {
    AppendByteCount(out, bytes, 4);
    return;
  }
  for (const std::uint8_t byte : bytes) {
    if (byte == 0) break;
    out += static_cast<char>(byte);
  }
}

void AppendComponents(std::string& out, std::uint32_t n) {
  // b0 is the field's first byte, held in the low byte of n.
  if (n == 0x00060504u) {
    out += kComponentsRgb;
  } else if (n == 0x00030201u) {
    out += kComponentsYCbCr;
  } else if ((n & 0x00FFFFFFu) == 0) {
    AppendRow(out, kComponent, n >> 24);
  }
}

void AppendLightSource(std::string& out, std::uint32_t n) {
  for (const LightSourceText& row : kLightSource) {
    if (row.code == n) {
      out += row.text;
      return;
    }
  }
  // Reserved codes read as "other", as metering modes without a name do.
  out += std::end(kLightSource)[-1].text;
}

// `fraction`: the entry's, when it has one where it was looked for.
bool FormatRational(const std::optional<Payload::Fraction>& fraction, RationalForm form, std::string& out) {
  if (!fraction) return false;
  const auto [numerator, denominator] = *fraction;
  if (numerator == 0 || denominator == 0) {
    out += "0.0";
  } else if (form == RationalForm::kExposureTime) {
    AppendExposureTime(out, numerator, denominator);
  } else {
    AppendFixed(out, static_cast<double>(numerator) / static_cast<double>(denominator), 2);
  }
  return true;
}

bool FormatShutterSpeed(const std::optional<Payload::Fraction>& fraction, std::string& out) {
  if (!fraction) return false;
  const auto [numerator, denominator] = *fraction;
  if (denominator == 0) return true;
  const double apex = static_cast<double>(numerator) / static_cast<double>(denominator);

  // Cameras store the exact time value (1/125 s is 6.97), so a value within a sixth of a stop of a
  // whole one is the nominal speed of that stop; third stops such as 1/100 s (6.64) fall outside.
  const double whole = std::round(apex);
  if (std::fabs(apex - whole) < 1.0 / 6 && whole >= kShutterSpeedFirst &&
      whole < kShutterSpeedFirst + static_cast<int>(std::size(kShutterSpeed))) {
    out += kShutterSpeed[static_cast<int>(whole) - kShutterSpeedFirst];
    return true;
  }
  AppendFixed(out, apex, 2);
  if (apex < -20 || apex > 30) {  // no camera time: show the number alone
    out += " APEX";
    return true;
  }
  const double seconds = std::exp2(-apex);
  out += " : ";
  if (seconds < 1) {
    out += "1/";
    AppendFixed(out, 1 / seconds, 0);
  } else {
    AppendFixed(out, seconds, seconds < 10 ? 1 : 0);
  }
  out += "sec";
  return true;
}

bool FormatZoomRatio(const std::optional<Payload::Fraction>& fraction, std::string& out) {
  if (!fraction) return false;
  const auto [numerator, denominator] = *fraction;
  // A zero numerator is the standard's "no digital zoom"; a zero denominator has no ratio either.
  AppendFixed(out, denominator == 0 ? 0.0 : static_cast<double>(numerator) / static_cast<double>(denominator),
              6);
  return true;
}

// Two ends of a range as "low-high", or one number when they are the same or one is unknown (0).
void AppendRange(std::string& out, double low, double high) {
  if (low == 0) low = high;
  if (low == 0) {
    out += "0.0";  // as FormatRational writes a fraction without a value
    return;
  }
  AppendFixed(out, low, 2);
  if (high != 0 && high != low) {
    out += '-';
    AppendFixed(out, high, 2);
  }
}

// The four RATIONALs at `offset`: shortest and longest focal length, then the smallest F-number at
// each. The standard writes an unknown F-number as 0/0; with both unknown no F-number is shown.
void AppendLensSpecification(const Payload& values, std::uint64_t offset, std::string& out) {
  double value[4];
  for (double& v : value) {
    const auto [numerator, denominator] = *values.FractionAt(offset, false);
    v = numerator == 0 || denominator == 0
            ? 0.0
            : static_cast<double>(numerator) / static_cast<double>(denominator);
    offset += 8;
  }
  AppendRange(out, value[0], value[1]);
  out += " mm";
  if (value[2] == 0 && value[3] == 0) return;
  out += " F";
  AppendRange(out, value[2], value[3]);
}

}  // namespace

bool FormatValue(TiffBlock& block, const ExifEntry& entry, std::string& out) {
  const std::uint16_t type = entry.type;
  const std::uint32_t fieldValue = entry.field;
  // Read only by the tags shown as fractions: for them the field holds the offset of the 8 bytes,
  // whatever the type says.
  const auto fraction = [&] { return block.FractionAt(fieldValue, type == tiff::kSRational); };
  const auto withSuffix = [&](RationalForm form, const char* suffix) {
    if (!FormatRational(fraction(), form, out)) return false;
    out += suffix;
    return true;
  };
  switch (entry.tag) {
    case exif_tag::kXResolution:
    case exif_tag::kYResolution:
    case exif_tag::kFNumber:
    case exif_tag::kGamma: return FormatRational(fraction(), RationalForm::kDecimal, out);
    case exif_tag::kExposureTime: return withSuffix(RationalForm::kExposureTime, " sec");
    case exif_tag::kExposureProgram: AppendRow(out, kExposureProgram, fieldValue & 0xFFFF); return true;
    case exif_tag::kExifVersion:
    case exif_tag::kFlashpixVersion: AppendVersion(out, fieldValue); return true;
    case exif_tag::kComponentsConfiguration: AppendComponents(out, fieldValue); return true;
    case exif_tag::kCompressedBitsPerPixel: return withSuffix(RationalForm::kDecimal, " bit/pel");
    case exif_tag::kBrightnessValue:
    case exif_tag::kExposureBiasValue:
    case exif_tag::kMaxApertureValue: return withSuffix(RationalForm::kDecimal, " APEX");
    case exif_tag::kSubjectDistance:
    case exif_tag::kFocalLength: return withSuffix(RationalForm::kDecimal, " mm");
    case exif_tag::kMeteringMode:
      out += fieldValue < std::size(kMeteringMode) ? kMeteringMode[fieldValue] : kMeteringOther;
      return true;
    case exif_tag::kFlash:  // only whether it fired
      out += kFlash[fieldValue & 1];
      return true;
    case exif_tag::kColorSpace:
      out += (fieldValue & 0xFFFF) == 1 ? kColorSpaceSrgb : kColorSpaceUncalibrated;
      return true;
    case exif_tag::kFileSource:
      if (fieldValue == 3) out += kFileSourceCamera;
      return true;
    case exif_tag::kSceneType:
      if (fieldValue == 1) out += kSceneTypeDirect;
      return true;
    case exif_tag::kCustomRendered: AppendRow(out, kCustomRendered, fieldValue); return true;
    case exif_tag::kExposureMode: AppendRow(out, kExposureMode, fieldValue); return true;
    case exif_tag::kWhiteBalance: AppendRow(out, kWhiteBalance, fieldValue); return true;
    case exif_tag::kFocalLengthIn35mmFilm:
      AppendFixed(out, static_cast<double>(fieldValue), 6);
      out += " mm";
      return true;
    case exif_tag::kSceneCaptureType: AppendRow(out, kSceneCaptureType, fieldValue); return true;
    case exif_tag::kContrast:
    case exif_tag::kSharpness: AppendRow(out, kContrast, fieldValue); return true;
    case exif_tag::kSaturation: AppendRow(out, kSaturation, fieldValue); return true;
    case exif_tag::kSubjectDistanceRange: AppendRow(out, kSubjectDistanceRange, fieldValue); return true;
    case exif_tag::kShutterSpeedValue: return FormatShutterSpeed(fraction(), out);
    case exif_tag::kLightSource: AppendLightSource(out, fieldValue); return true;
    case exif_tag::kDigitalZoomRatio: return FormatZoomRatio(fraction(), out);
    // 0 reads as the code before the first and shows no text, as a code past the last does.
    case exif_tag::kPredictor: AppendRow(out, kPredictor, fieldValue - 1); return true;
    case exif_tag::kSensitivityType: AppendRow(out, kSensitivityType, fieldValue); return true;
    case exif_tag::kCompositeImage: AppendRow(out, kCompositeImage, fieldValue); return true;
    case exif_tag::kTemperature: return withSuffix(RationalForm::kDecimal, " ℃");
    case exif_tag::kHumidity: return withSuffix(RationalForm::kDecimal, " %");
    case exif_tag::kPressure: return withSuffix(RationalForm::kDecimal, " hPa");
    case exif_tag::kWaterDepth: return withSuffix(RationalForm::kDecimal, " m");
    case exif_tag::kAcceleration: return withSuffix(RationalForm::kDecimal, " mGal");
    case exif_tag::kCameraElevationAngle: return withSuffix(RationalForm::kDecimal, " °");
  }
  // The field of a single rational holds the offset of its data, which says nothing; show the fraction.
  if (type == tiff::kRational || type == tiff::kSRational) {
    return FormatRational(fraction(), RationalForm::kDecimal, out);
  }
  // A signed short is signed however its 16 bits were taken from the field.
  AppendInteger(out, type == tiff::kSShort ? std::int32_t{static_cast<std::int16_t>(fieldValue)}
                                           : static_cast<std::int32_t>(fieldValue));
  return true;
}

bool AppendNumbers(TiffBlock& block, const ExifEntry& entry, std::string& out) {
  const std::uint16_t type = entry.type;
  const std::uint32_t size = tiff::ValueSize(type);
  std::uint64_t offset = entry.valuesAt;
  if (!block.Holds(offset, std::uint64_t{entry.count} * size)) return false;
  const Payload& values = block.bytes();
  if (entry.tag == exif_tag::kLensSpecification && type == tiff::kRational && entry.count == 4) {
    AppendLensSpecification(values, offset, out);
    return true;
  }
  for (std::uint32_t i = 0; i < entry.count; ++i, offset += size) {
    if (i != 0) out += ' ';
    switch (type) {
      case tiff::kShort: AppendInteger(out, values.Get16(offset)); break;
      case tiff::kSShort: AppendInteger(out, static_cast<std::int16_t>(values.Get16(offset))); break;
      case tiff::kLong: AppendInteger(out, values.Get32(offset)); break;
      case tiff::kSLong: AppendInteger(out, static_cast<std::int32_t>(values.Get32(offset))); break;
      default:
        FormatRational(values.FractionAt(offset, type == tiff::kSRational), RationalForm::kDecimal, out);
    }
  }
  return true;
}
