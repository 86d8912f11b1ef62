// The values of the GPS and interoperability IFDs' entries in the forms people read them in: a
// latitude in degrees, minutes and seconds, a time of day, an altitude in metres, each reference
// letter with what it means. Their tags are numbered afresh and mean nothing in the other IFDs.
#pragma once

#include <string>

#include "exif/exif_entry.h"
#include "exif/tiff_block.h"

// Appends the value of `entry`, of the GPS or the interoperability IFD, as the main formatting writes
// one ("code : meaning" where a code has one). False, with nothing appended, for an entry this has no
// form for (a text, a plain number) or whose values are not what the standard has them be: the
// common forms then show it.
bool FormatPlaceValue(TiffBlock& block, const ExifEntry& entry, std::string& out);

// Appends `value` with at most `decimals` digits after the point, without trailing zeros.
void AppendTrimmed(std::string& out, double value, int decimals);

// 35°39'31.2": degrees and minutes as phones write them, whole or with decimals.
void AppendDegreesMinutesSeconds(std::string& out, double degrees, double minutes, double seconds);
