// The position in an XMP packet: the properties of the EXIF namespace whose names begin with GPS, as
// elements (<exif:GPSLatitude>…</exif:GPSLatitude>, or empty ones) and as attributes of an
// rdf:Description (exif:GPSLatitude="…"), under whatever prefix the packet binds to that namespace.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cleaner {

struct TextSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The spans of the packet that hold a GPS property, with the white space before each, in order and
// apart. False when the packet's markup cannot be followed to its end (a tag or an element left
// open): what it holds is not known.
bool FindXmpGps(std::string_view packet, std::vector<TextSpan>& spans);

// Whether the packet holds a GPS property; one whose markup cannot be followed does when it says
// "GPS" anywhere.
bool HoldsXmpGps(std::string_view packet);

// Takes the GPS properties out and keeps the packet's length: as many spaces as were taken go before
// its trailer (<?xpacket end…?>), where XMP keeps its padding, or at its end when it has none. The
// number of properties taken, or -1 (and the packet as it was) when FindXmpGps fails, before or
// after the taking.
int RemoveXmpGps(std::string& packet);

}  // namespace cleaner
