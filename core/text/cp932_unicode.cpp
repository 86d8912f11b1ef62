#include "text/cp932_unicode.h"

#include <algorithm>

#include "text/cp932_unicode_table.h"
#include "text/unicode.h"

namespace cp932 {

namespace {

void AppendSubstitute(std::string& out, char32_t c, SubstitutionNotes& notes) {
  notes.notes.push_back({notes.line, static_cast<std::uint32_t>(out.size()), c});
  out += '?';
}

void AppendCharacter(std::string& out, char32_t c, SubstitutionNotes& notes) {
  // ASCII is its own byte (the table's generator makes sure); control bytes are left for the caller
  // to make visible along with the rest of the line.
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  // The C1 controls and Unicode's line and paragraph separators break a line as a line feed does.
  if (c < 0xA0 || c == 0x2028 || c == 0x2029) {
    out += ' ';
    return;
  }
  if (!AppendCodePoint(out, c)) AppendSubstitute(out, c, notes);
}

}  // namespace

bool AppendCodePoint(std::string& out, char32_t c) {
  if (c > 0xFFFF) return false;  // the code page has nothing beyond the BMP
  const std::uint32_t key = static_cast<std::uint32_t>(c) << 16;
  const std::uint32_t* const end = kUnicodeTable + kUnicodeTableSize;
  const std::uint32_t* const found = std::lower_bound(kUnicodeTable, end, key);
  if (found == end || (*found & 0xFFFF0000u) != key) return false;
  const std::uint32_t bytes = *found & 0xFFFF;
  if (bytes > 0xFF) out += static_cast<char>(bytes >> 8);
  out += static_cast<char>(bytes & 0xFF);
  return true;
}

void AppendUtf8Text(std::string& out, const std::uint8_t* bytes, std::size_t count, SubstitutionNotes notes) {
  std::size_t i = 0;
  char32_t c = 0;
  // A byte order mark says nothing in UTF-8, and is no character of the text.
  if (count >= 3 && unicode::DecodeUtf8(bytes, count, c) == 3 && c == unicode::kByteOrderMark) i = 3;
  while (i < count && bytes[i] != 0) {
    if (bytes[i] < 0x80) {
      out += static_cast<char>(bytes[i++]);
      continue;
    }
    const std::size_t length = unicode::DecodeUtf8(bytes + i, count - i, c);
    if (length == 0) {
      AppendSubstitute(out, unicode::kReplacement, notes);
      ++i;
      continue;
    }
    AppendCharacter(out, c, notes);
    i += length;
  }
}

void AppendUtf16Text(std::string& out, const std::uint8_t* bytes, std::size_t count, bool littleEndian,
                     SubstitutionNotes notes) {
  std::size_t i = 0;
  if (count >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    littleEndian = bytes[0] == 0xFF;
    i = 2;
  }
  const auto unitAt = [&](std::size_t at) -> char32_t {
    return littleEndian ? bytes[at] | bytes[at + 1] << 8 : bytes[at] << 8 | bytes[at + 1];
  };
  for (; i + 1 < count; i += 2) {
    const char32_t unit = unitAt(i);
    if (unit == 0) return;
    if (unicode::IsHighSurrogate(unit) && i + 3 < count && unicode::IsLowSurrogate(unitAt(i + 2))) {
      AppendCharacter(out, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00), notes);
      i += 2;
    } else if (unicode::IsHighSurrogate(unit) || unicode::IsLowSurrogate(unit)) {
      AppendSubstitute(out, unicode::kReplacement, notes);
    } else {
      AppendCharacter(out, unit, notes);
    }
  }
}

}  // namespace cp932
