#include "tools/cp932_convert.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/unicode.h"
#include "tools/cp932_tables.h"

namespace {

// Whether every ASCII byte stands for itself: then runs of them are copied as they are.
bool AsciiSame() {
  for (std::uint32_t byte = 0; byte < 0x80; ++byte) {
    if (cp932_tables::kBytes[byte] != cp932_tables::Step(byte, 1, 1)) return false;
  }
  return true;
}

// What code point `c` converts to: the number of its CP932 bytes (bits 16-17) and the bytes (a lead
// byte above its trail byte); -1 when the code page has no such character.
long Cp932Of(std::uint32_t c) {
  const std::uint64_t* const begin = cp932_tables::kFromUnicode;
  const std::uint64_t* const end = begin + cp932_tables::kFromUnicodeSize;
  const std::uint64_t* const found = std::lower_bound(begin, end, std::uint64_t{c} << 24);
  return found != end && *found >> 24 == c ? static_cast<long>(*found & 0x3FFFF) : -1;
}

// Writes CP932 text as UTF-8, step by step through the tables. A line of a listing begins with its
// label, one of a few dozen that come again line after line; so the UTF-8 of a line's first part (up
// to its first TAB) is kept and found again by its first eight bytes and its length, which costs a
// fraction of converting the label's characters once more.
class Utf8Writer {
 public:
  Utf8Writer() : ascii_(AsciiSame()), tabEndsParts_(TabEndsParts()) {}

  // Writes the UTF-8 of the bytes from `from` to `end` to `to` (three bytes for each and four more of
  // room); returns where it ends.
  char* Write(const char* from, const char* end, char* to) {
    const std::size_t size = static_cast<std::size_t>(end - from);
    if (!tabEndsParts_ || size < 8) return Convert(from, end, to);
    const char* tab = static_cast<const char*>(std::memchr(from, '\t', size));
    const std::size_t first = static_cast<std::size_t>((tab ? tab : end) - from);
    if (first < 8 || first > kLongestKept) return Convert(from, end, to);
    std::uint64_t key;
    std::memcpy(&key, from, 8);
    Kept& slot = slots_[((key ^ first) * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits)];
    if (slot.key == key && slot.size == first && std::memcmp(kept_.data() + slot.at, from, first) == 0) {
      std::memcpy(to, kept_.data() + slot.at + first, slot.utf8Size);
      to += slot.utf8Size;
    } else {
      char* const written = Convert(from, from + first, to);
      const auto utf8Size = static_cast<std::size_t>(written - to);
      if (kept_.size() + first + utf8Size <= kKeptBytes) {
        slot = {key, static_cast<std::uint32_t>(kept_.size()), static_cast<std::uint16_t>(first),
                static_cast<std::uint16_t>(utf8Size)};
        kept_.append(from, first).append(to, utf8Size);
      }
      to = written;
    }
    return Convert(from + first, end, to);
  }

 private:
  static constexpr std::size_t kLongestKept = 64;
  static constexpr std::size_t kKeptBytes = 64 * 1024;
  // A listing holds some two hundred labels (the GPS IFD's and today's tags with the camera's own):
  // a thousand slots keep them from evicting one another.
  static constexpr int kSlotBits = 10;
  struct Kept {
    std::uint64_t key = 0;
    std::uint32_t at = 0;  // in kept_: the part's bytes, then its UTF-8
    std::uint16_t size = 0, utf8Size = 0;
  };

  // Whether a TAB is a character of its own that ends a lead byte's pair, so that the parts of a
  // line between TABs convert on their own as they do within the line.
  static bool TabEndsParts() {
    if (cp932_tables::kBytes['\t'] != cp932_tables::Step('\t', 1, 1)) return false;
    for (int byte = 0; byte < 256; ++byte) {
      const std::uint32_t row = cp932_tables::kPairRows[byte];
      if (row != 0 && cp932_tables::kPairs[(row - 1) * 256 + '\t'] != cp932_tables::kReplacement)
        return false;
    }
    return true;
  }

  char* Convert(const char* from, const char* const end, char* to) const {
    const bool ascii =
        ascii_;  // held here: the stores below could alias the member as far as the compiler knows
    while (from < end) {
      const auto byte = static_cast<std::uint8_t>(*from);
      if (byte < 0x80 && ascii) {
        // ASCII, most of a listing: eight bytes at a time; a tail of four to seven as two words of
        // four that overlap; then one at a time up to what is not ASCII.
        for (std::uint64_t eight; end - from >= 8; from += 8, to += 8) {
          std::memcpy(&eight, from, 8);
          if ((eight & 0x8080808080808080u) != 0) break;
          std::memcpy(to, &eight, 8);
        }
        const auto left = static_cast<std::size_t>(end - from);
        if (left >= 4 && left < 8) {
          std::uint32_t head, tail;
          std::memcpy(&head, from, 4);
          std::memcpy(&tail, end - 4, 4);
          if (((head | tail) & 0x80808080u) == 0) {
            std::memcpy(to, &head, 4);
            std::memcpy(to + left - 4, &tail, 4);
            to += left;
            from = end;
            continue;
          }
        }
        while (from < end && static_cast<std::uint8_t>(*from) < 0x80) *to++ = *from++;
        continue;
      }
      std::uint32_t step = cp932_tables::kBytes[byte];
      if (step & cp932_tables::kLeadBit) {
        step = end - from >= 2 ? cp932_tables::kPairs[(cp932_tables::kPairRows[byte] - 1) * 256 +
                                                      static_cast<std::uint8_t>(from[1])]
                               : step & ~cp932_tables::kLeadBit;
      }
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
      std::memcpy(to, &step, 4);  // the UTF-8 bytes come first
#else
      to[0] = static_cast<char>(step), to[1] = static_cast<char>(step >> 8),
      to[2] = static_cast<char>(step >> 16);
#endif
      to += cp932_tables::LengthOf(step);
      from += cp932_tables::AdvanceOf(step);
    }
    return to;
  }

  const bool ascii_;
  const bool tabEndsParts_;
  Kept slots_[1 << kSlotBits];
  std::string kept_;
};

}  // namespace

std::size_t WriteUtf8(std::string_view text, std::string& out, std::size_t at) {
  const std::size_t size = text.size();
  if (!cp932_tables::kKnown) {  // no CP932 in this C library: the bytes as they are
    if (out.size() < at + size) out.resize(at + size);
    std::memcpy(&out[at], text.data(), size);
    return at + size;
  }
  static Utf8Writer writer;
  // A step stores four bytes and keeps at most three for each byte it reads.
  if (out.size() < at + 3 * size + 4) out.resize(at + 3 * size + 4);
  char* const begin = &out[at];
  return at + static_cast<std::size_t>(writer.Write(text.data(), text.data() + size, begin) - begin);
}

std::string Cp932FromUtf8(const std::string& text) {
  if (!cp932_tables::kKnown) return text;
  // Whether ASCII stays as it is: then a name in ASCII, as most are, needs no search.
  static const bool asciiSame = [] {
    for (std::uint32_t c = 0; c < 0x80; ++c) {
      if (Cp932Of(c) != static_cast<long>(1 << 16 | c)) return false;
    }
    return true;
  }();
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (asciiSame && static_cast<std::uint8_t>(text[at]) < 0x80) {
      out += text[at++];
      continue;
    }
    char32_t c = 0;
    const std::size_t length =
        unicode::DecodeUtf8(reinterpret_cast<const std::uint8_t*>(text.data()) + at, text.size() - at, c);
    const long code = length > 0 ? Cp932Of(c) : -1;
    if (code < 0) {
      // iconv stops at the byte; the text goes on from the next one.
      out += '?';
      ++at;
      continue;
    }
    if (code >> 16 == 2) out += static_cast<char>(code >> 8 & 0xFF);
    if (code >> 16 >= 1) out += static_cast<char>(code & 0xFF);
    at += length;
  }
  return out;
}
