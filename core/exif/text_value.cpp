#include "exif/text_value.h"

#include <cstring>

#include "exif/decimal.h"

namespace {

bool IsControl(std::uint8_t byte) { return byte < 0x20 || byte == 0x7F; }
bool IsLineBreakOrTab(std::uint8_t byte) { return byte == '\t' || byte == '\n' || byte == '\r'; }

}  // namespace

void MakeVisible(std::string& line, std::size_t from) {
  // Nearly every text holds no control byte, so eight bytes are looked at a time until one does: a
  // byte below 0x20 is one that 0x20 taken from it, without borrowing from its high bit, makes
  // negative; DEL is one that becomes zero.
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighBits = 0x8080808080808080u;
  std::size_t i = from;
  for (; i + 8 <= line.size(); i += 8) {
    std::uint64_t bytes;
    std::memcpy(&bytes, line.data() + i, 8);
    const std::uint64_t del = bytes ^ (0x7F * kOnes);
    if ((((bytes - 0x20 * kOnes) | (del - kOnes)) & ~bytes & kHighBits) != 0) break;
  }
  for (; i < line.size(); ++i) {
    if (IsControl(static_cast<std::uint8_t>(line[i]))) line[i] = ' ';
  }
}

bool LooksLikeText(const std::uint8_t* bytes, std::size_t count) {
  std::size_t i = 0;
  for (; i < count && bytes[i] != 0; ++i) {
    if (IsControl(bytes[i]) && !IsLineBreakOrTab(bytes[i])) return false;
  }
  if (i == 0) return false;
  for (; i < count; ++i) {
    if (bytes[i] != 0 && bytes[i] != ' ') return false;
  }
  return true;
}

void AppendByteCount(std::string& out, const std::uint8_t* bytes, std::uint32_t count) {
  out += '(';
  // Thousands apart by commas, as Japanese Windows writes file sizes.
  std::string digits;
  AppendInteger(digits, count);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  out += " バイト)";
  if (!bytes || count > kHexShown) return;
  static const char kHex[] = "0123456789ABCDEF";
  for (std::uint32_t i = 0; i < count; ++i) {
    out += ' ';
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0xF];
  }
}

void AppendJisText(std::string& out, const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i + 1 < count; i += 2) {
    const unsigned row = bytes[i], cell = bytes[i + 1];
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return;
    // JIS X 0208 to Shift_JIS, whose characters code page 932 holds as they are.
    const unsigned lead = (row + 1) / 2 + (row <= 0x5E ? 0x70 : 0xB0);
    const unsigned trail = row % 2 == 1 ? cell + (cell >= 0x60 ? 0x20 : 0x1F) : cell + 0x7E;
    out += static_cast<char>(lead);
    out += static_cast<char>(trail);
  }
}

void TrimTrailingSpaces(std::string& line, std::size_t from) {
  std::size_t end = line.size();
  while (end > from && line[end - 1] == ' ') --end;
  line.resize(end);
}
