// Where the tag list's map command sends the browser: the position line's decimal degrees, checked
// to be exactly what the line's formatter writes, and nothing else of the photo put into the address.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The two numbers of a position line's last cell, as written there ("35.658667", "-139.745417").
struct MapPosition {
  std::string latitude;
  std::string longitude;
};

// The numbers of "lat, lon" when the text is exactly that form: an optional minus sign, one to three
// digits without a leading zero, a point and six digits, no more than 90 degrees of latitude and 180
// of longitude. Anything else (a line a crafted file made to look like one, spaces, an exponent, a
// fragment or query character) gives nothing, so that no byte of it can reach the shell.
std::optional<MapPosition> ParsePosition(std::string_view text);

// The position of the lines a read gave: the position line's last cell, when there is such a line
// and it parses.
std::optional<MapPosition> PositionOfLines(const std::vector<std::string>& lines);

// An OpenStreetMap address with a marker at the position and the map centred on it.
std::string MapUrl(const MapPosition& position);
