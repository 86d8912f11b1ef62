#include "exif/gps_format.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "exif/decimal.h"
#include "exif/tiff.h"

namespace {

struct Letter {
  char code;
  const char* text;  // "code : meaning"
};

constexpr Letter kLatitudeRefs[] = {{'N', "N : 北緯"}, {'S', "S : 南緯"}};
constexpr Letter kLongitudeRefs[] = {{'E', "E : 東経"}, {'W', "W : 西経"}};
constexpr Letter kStatus[] = {{'A', "A : 測位中"}, {'V', "V : 測位中断中"}};
constexpr Letter kMeasureMode[] = {{'2', "2 : 2次元測位"}, {'3', "3 : 3次元測位"}};
constexpr Letter kSpeedRefs[] = {{'K', "K : km/h"}, {'M', "M : マイル/h"}, {'N', "N : ノット"}};
constexpr Letter kDirectionRefs[] = {{'T', "T : 真方位"}, {'M', "M : 磁方位"}};
constexpr Letter kDistanceRefs[] = {{'K', "K : キロメートル"}, {'M', "M : マイル"}, {'N', "N : 海里"}};

const char* const kAltitudeRef[] = {"0x00 : 海抜", "0x01 : 海面下"};
const char* const kDifferential[] = {"0x00 : 補正なし", "0x01 : 補正あり"};

// The first character of a one-letter text, or 0 when the entry is no such text.
char OneLetter(TiffBlock& block, const ExifEntry& entry) {
  if (entry.type != tiff::kAscii || entry.count == 0 || !block.Holds(entry.valuesAt, 1)) return 0;
  const char letter = static_cast<char>(*block.bytes().At(entry.valuesAt));
  // "N" alone, or followed by its zero byte; anything longer is some other text.
  if (entry.count >= 2 && block.Holds(entry.valuesAt + 1, 1) && *block.bytes().At(entry.valuesAt + 1) != 0) {
    return 0;
  }
  return letter;
}

template <std::size_t Size>
bool AppendLetter(TiffBlock& block, const ExifEntry& entry, const Letter (&table)[Size], std::string& out) {
  const char letter = OneLetter(block, entry);
  for (const Letter& row : table) {
    if (row.code == letter && letter != 0) {
      out += row.text;
      return true;
    }
  }
  return false;
}

template <std::size_t Size>
bool AppendCode(const ExifEntry& entry, const char* const (&table)[Size], std::string& out) {
  if (entry.count != 1 || entry.field >= Size) return false;
  out += table[entry.field];
  return true;
}

// The `count` RATIONALs of `entry` as doubles; nothing when the entry is not of them or a
// denominator is 0.
template <std::size_t Count>
std::optional<std::array<double, Count>> Rationals(TiffBlock& block, const ExifEntry& entry) {
  if (entry.type != tiff::kRational || entry.count != Count || !block.Holds(entry.valuesAt, 8 * Count)) {
    return std::nullopt;
  }
  std::array<double, Count> values{};
  for (std::size_t i = 0; i < Count; ++i) {
    const auto fraction = block.bytes().FractionAt(entry.valuesAt + 8 * i, false);
    if (!fraction || fraction->denominator == 0) return std::nullopt;
    values[i] = static_cast<double>(fraction->numerator) / static_cast<double>(fraction->denominator);
  }
  return values;
}

bool AppendWithUnit(TiffBlock& block, const ExifEntry& entry, int decimals, const char* unit, std::string& out) {
  const auto value = Rationals<1>(block, entry);
  if (!value) return false;
  AppendTrimmed(out, (*value)[0], decimals);
  out += unit;
  return true;
}

bool AppendDegrees(TiffBlock& block, const ExifEntry& entry, std::string& out) {
  const auto parts = Rationals<3>(block, entry);
  if (!parts) return false;
  AppendDegreesMinutesSeconds(out, (*parts)[0], (*parts)[1], (*parts)[2]);
  return true;
}

void AppendTwoDigits(std::string& out, double value, int decimals) {
  if (value < 10) out += '0';
  AppendTrimmed(out, value, decimals);
}

// 14:20:33 (UTC), with a fraction of a second where the receiver gives one.
bool AppendTimeOfDay(TiffBlock& block, const ExifEntry& entry, std::string& out) {
  const auto parts = Rationals<3>(block, entry);
  if (!parts || (*parts)[0] >= 24 || (*parts)[1] >= 60 || (*parts)[2] >= 61) return false;
  AppendTwoDigits(out, (*parts)[0], 0);
  out += ':';
  AppendTwoDigits(out, (*parts)[1], 0);
  out += ':';
  AppendTwoDigits(out, (*parts)[2], 3);
  return true;
}

// GPSVersionID and InteroperabilityVersion: four bytes in the field, as digits or as text.
bool AppendVersionBytes(const ExifEntry& entry, char separator, std::string& out) {
  if (entry.count != 4 || tiff::ValueSize(entry.type) != 1) return false;
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t byte = entry.field >> (8 * i) & 0xFF;
    if (separator == 0) {
      if (byte < '0' || byte > '9') return false;
      out += static_cast<char>(byte);
    } else {
      if (i != 0) out += separator;
      AppendInteger(out, byte);
    }
  }
  return true;
}

bool FormatGpsValue(TiffBlock& block, const ExifEntry& entry, std::string& out) {
  switch (entry.tag) {
    case gps_tag::kVersionId: return AppendVersionBytes(entry, '.', out);
    case gps_tag::kLatitudeRef:
    case gps_tag::kDestLatitudeRef: return AppendLetter(block, entry, kLatitudeRefs, out);
    case gps_tag::kLongitudeRef:
    case gps_tag::kDestLongitudeRef: return AppendLetter(block, entry, kLongitudeRefs, out);
    case gps_tag::kLatitude:
    case gps_tag::kLongitude:
    case gps_tag::kDestLatitude:
    case gps_tag::kDestLongitude: return AppendDegrees(block, entry, out);
    case gps_tag::kAltitudeRef: return AppendCode(entry, kAltitudeRef, out);
    case gps_tag::kAltitude: return AppendWithUnit(block, entry, 3, " m", out);
    case gps_tag::kTimeStamp: return AppendTimeOfDay(block, entry, out);
    case gps_tag::kStatus: return AppendLetter(block, entry, kStatus, out);
    case gps_tag::kMeasureMode: return AppendLetter(block, entry, kMeasureMode, out);
    case gps_tag::kDop: return AppendWithUnit(block, entry, 3, "", out);
    case gps_tag::kSpeedRef: return AppendLetter(block, entry, kSpeedRefs, out);
    case gps_tag::kSpeed: return AppendWithUnit(block, entry, 3, "", out);
    case gps_tag::kTrackRef:
    case gps_tag::kImgDirectionRef:
    case gps_tag::kDestBearingRef: return AppendLetter(block, entry, kDirectionRefs, out);
    case gps_tag::kTrack:
    case gps_tag::kImgDirection:
    case gps_tag::kDestBearing: return AppendWithUnit(block, entry, 2, "°", out);
    case gps_tag::kDestDistanceRef: return AppendLetter(block, entry, kDistanceRefs, out);
    case gps_tag::kDestDistance: return AppendWithUnit(block, entry, 3, "", out);
    case gps_tag::kDifferential: return AppendCode(entry, kDifferential, out);
    case gps_tag::kHPositioningError: return AppendWithUnit(block, entry, 3, " m", out);
  }
  return false;
}

struct Index {
  const char* code;
  const char* text;
};
constexpr Index kInteropIndex[] = {
    {"R98", "R98 : DCF基本ファイル（sRGB）"},
    {"THM", "THM : DCFサムネイルファイル"},
    {"R03", "R03 : DCFオプションファイル（Adobe RGB）"},
};

bool FormatInteropValue(TiffBlock& block, const ExifEntry& entry, std::string& out) {
  switch (entry.tag) {
    case interop_tag::kIndex: {
      // "R98" with its zero byte, or without it.
      if (entry.type != tiff::kAscii || entry.count < 3 || entry.count > 4 ||
          !block.Holds(entry.valuesAt, entry.count)) {
        return false;
      }
      const std::uint8_t* text = block.bytes().At(entry.valuesAt);
      if (entry.count == 4 && text[3] != 0) return false;
      for (const Index& row : kInteropIndex) {
        if (text[0] == row.code[0] && text[1] == row.code[1] && text[2] == row.code[2]) {
          out += row.text;
          return true;
        }
      }
      return false;
    }
    case interop_tag::kVersion: return AppendVersionBytes(entry, 0, out);
  }
  return false;
}

}  // namespace

bool FormatPlaceValue(TiffBlock& block, const ExifEntry& entry, std::string& out) {
  switch (entry.ifd) {
    case IfdKind::kGps: return FormatGpsValue(block, entry, out);
    case IfdKind::kInterop: return FormatInteropValue(block, entry, out);
    case IfdKind::kIfd0:
    case IfdKind::kExif:
    case IfdKind::kIfd1: break;
  }
  return false;
}

void AppendTrimmed(std::string& out, double value, int decimals) {
  // Most degrees and minutes are whole: no digits after the point to write and take back.
  if (value == std::trunc(value) && std::fabs(value) < 1e15 && !(value == 0 && std::signbit(value))) {
    AppendInteger(out, static_cast<std::int64_t>(value));
    return;
  }
  const std::size_t start = out.size();
  AppendFixed(out, value, decimals);
  const std::size_t point = out.find('.', start);
  if (point == std::string::npos) return;
  std::size_t end = out.size();
  while (end > point + 1 && out[end - 1] == '0') --end;
  if (end == point + 1) --end;
  out.resize(end);
}

void AppendDegreesMinutesSeconds(std::string& out, double degrees, double minutes, double seconds) {
  AppendTrimmed(out, degrees, 6);
  out += "°";
  AppendTrimmed(out, minutes, 4);
  out += '\'';
  AppendTrimmed(out, seconds, 2);
  out += '"';
}
