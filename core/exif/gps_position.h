// Where a photo was taken, from its GPS IFD's latitude and longitude with their references: the line
// that follows the GPS IFD's own, which shows the position in degrees, minutes and seconds and ends
// with it as signed decimal degrees ("35.658667, 139.745417"), the form map services take when it is
// pasted.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "exif/exif_entry.h"
#include "exif/tiff_block.h"

// The position line's label, in the catalogue's style.
extern const char kPositionLabel[];

class GpsPosition {
 public:
  // Forgets what a walk before noted.
  void Clear() { *this = GpsPosition(); }
  // Notes what `entry`, of the GPS IFD, says of the position, if anything.
  void Note(TiffBlock& block, const ExifEntry& entry);
  // Writes the position line into `line`: false when a reference or a coordinate is missing or is not
  // as the standard has it (a reference other than N/S or E/W, not three RATIONALs, a zero
  // denominator, minutes or seconds of 60 or more, a latitude beyond 90 or a longitude beyond 180).
  bool Line(std::string& line) const;

 private:
  struct Coordinate {
    char reference = 0;
    bool noted = false;  // the three parts below are the entry's
    std::array<std::uint32_t, 6> parts{};  // degrees, minutes, seconds: numerator and denominator each
  };
  Coordinate latitude_, longitude_;
};
