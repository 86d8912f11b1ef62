// How an entry's value reads in the listing. Table texts keep ": " between code and meaning; the
// reader turns it into a column break.
#pragma once

#include <cstdint>
#include <string>

#include "exif/payload.h"

// Appends the text of a single-valued entry (or a small byte-type one) by its tag: a fraction, a
// table text, a version, or the number `fieldValue` from its value field in decimal. For fractions
// `fieldValue` is the offset of their 8 bytes. False when the data it needs is not inside the payload.
bool FormatValue(const Payload& payload, std::uint16_t tag, std::uint16_t type, std::uint32_t fieldValue,
                 std::string& out);

// Appends every value of a SHORT, LONG, RATIONAL or signed entry at `offset` in file order, separated
// by spaces; false when they are not all inside the payload.
bool AppendNumbers(const Payload& payload, std::uint16_t type, std::uint32_t count, std::uint64_t offset,
                   std::string& out);
