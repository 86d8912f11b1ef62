#include "exif/gps_position.h"

#include <optional>

#include "exif/decimal.h"
#include "exif/gps_format.h"
#include "exif/tiff.h"

const char kPositionLabel[] = "撮影位置：                 ";

namespace {

// Degrees from the three parts, when they are a coordinate no larger than `most` degrees.
std::optional<double> Degrees(const std::array<std::uint32_t, 6>& parts, double most) {
  for (std::size_t i = 1; i < parts.size(); i += 2) {
    if (parts[i] == 0) return std::nullopt;
  }
  const double degrees = static_cast<double>(parts[0]) / parts[1];
  const double minutes = static_cast<double>(parts[2]) / parts[3];
  const double seconds = static_cast<double>(parts[4]) / parts[5];
  if (minutes >= 60 || seconds >= 60) return std::nullopt;
  const double value = degrees + minutes / 60 + seconds / 3600;
  if (value > most) return std::nullopt;
  return value;
}

// 35°39'31.2"N
void AppendDms(std::string& out, const std::array<std::uint32_t, 6>& parts, char reference) {
  AppendDegreesMinutesSeconds(out, static_cast<double>(parts[0]) / parts[1], static_cast<double>(parts[2]) / parts[3],
                              static_cast<double>(parts[4]) / parts[5]);
  out += reference;
}

}  // namespace

void GpsPosition::Note(TiffBlock& block, const ExifEntry& entry) {
  Coordinate* coordinate = nullptr;
  bool reference = false;
  switch (entry.tag) {
    case gps_tag::kLatitudeRef: coordinate = &latitude_, reference = true; break;
    case gps_tag::kLatitude: coordinate = &latitude_; break;
    case gps_tag::kLongitudeRef: coordinate = &longitude_, reference = true; break;
    case gps_tag::kLongitude: coordinate = &longitude_; break;
    default: return;
  }
  if (reference) {
    // "N" and its zero byte; a text that is not one letter is no reference.
    coordinate->reference = 0;
    if (entry.type != tiff::kAscii || entry.count == 0 || entry.count > 2) return;
    if (!block.Holds(entry.valuesAt, entry.count)) return;
    const std::uint8_t* text = block.bytes().At(entry.valuesAt);
    if (entry.count == 2 && text[1] != 0) return;
    coordinate->reference = static_cast<char>(text[0]);
    return;
  }
  coordinate->noted = false;
  if (entry.type != tiff::kRational || entry.count != 3 || !block.Holds(entry.valuesAt, 24)) return;
  const Payload& values = block.bytes();
  for (std::size_t i = 0; i < coordinate->parts.size(); ++i) coordinate->parts[i] = values.Get32(entry.valuesAt + 4 * i);
  coordinate->noted = true;
}

bool GpsPosition::Line(std::string& line) const {
  const char north = latitude_.reference, east = longitude_.reference;
  if (!latitude_.noted || !longitude_.noted || (north != 'N' && north != 'S') || (east != 'E' && east != 'W')) {
    return false;
  }
  const std::optional<double> latitude = Degrees(latitude_.parts, 90);
  const std::optional<double> longitude = Degrees(longitude_.parts, 180);
  if (!latitude || !longitude) return false;

  line.append(kPositionLabel);
  line += '\t';
  AppendDms(line, latitude_.parts, north);
  line += ' ';
  AppendDms(line, longitude_.parts, east);
  line += '\t';
  // South and west are negative; a position on the equator or the meridian has no sign.
  AppendFixed(line, north == 'S' && *latitude > 0 ? -*latitude : *latitude, 6);
  line += ", ";
  AppendFixed(line, east == 'W' && *longitude > 0 ? -*longitude : *longitude, 6);
  return true;
}
