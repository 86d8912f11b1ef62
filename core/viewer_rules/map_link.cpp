#include "viewer_rules/map_link.h"

#include <cstdint>

#include "viewer_rules/position_row.h"
#include "viewer_rules/tag_row.h"

namespace {

// One coordinate as the position line writes it, at most `mostDegrees` away from zero.
bool IsCoordinate(std::string_view number, std::uint64_t mostDegrees) {
  std::size_t at = 0;
  if (at < number.size() && number[at] == '-') ++at;
  const std::size_t integerStart = at;
  std::uint64_t millionths = 0;
  while (at < number.size() && number[at] >= '0' && number[at] <= '9') {
    millionths = millionths * 10 + static_cast<std::uint64_t>(number[at] - '0');
    ++at;
  }
  const std::size_t integerDigits = at - integerStart;
  if (integerDigits == 0 || integerDigits > 3) return false;
  if (integerDigits > 1 && number[integerStart] == '0') return false;
  if (at >= number.size() || number[at] != '.') return false;
  ++at;
  constexpr std::size_t kDecimals = 6;
  if (number.size() - at != kDecimals) return false;
  for (; at < number.size(); ++at) {
    if (number[at] < '0' || number[at] > '9') return false;
    millionths = millionths * 10 + static_cast<std::uint64_t>(number[at] - '0');
  }
  return millionths <= mostDegrees * 1000000;
}

}  // namespace

std::optional<MapPosition> ParsePosition(std::string_view text) {
  const std::size_t comma = text.find(", ");
  if (comma == std::string_view::npos) return std::nullopt;
  const std::string_view latitude = text.substr(0, comma);
  const std::string_view longitude = text.substr(comma + 2);
  if (!IsCoordinate(latitude, 90) || !IsCoordinate(longitude, 180)) return std::nullopt;
  return MapPosition{std::string(latitude), std::string(longitude)};
}

std::optional<MapPosition> PositionOfLines(const std::vector<std::string>& lines) {
  const std::size_t at = PositionLineIndex(lines);
  if (at == kNoPositionLine) return std::nullopt;
  return ParsePosition(SplitTagLine(lines[at]).meaning);
}

std::string MapUrl(const MapPosition& position) {
  const std::string& lat = position.latitude;
  const std::string& lon = position.longitude;
  // mlat/mlon put the marker; the fragment centres the map at a street's zoom.
  return "https://www.openstreetmap.org/?mlat=" + lat + "&mlon=" + lon + "#map=17/" + lat + "/" + lon;
}
