// Unicode text into code page 932, for the listing: each character the code page has as iconv's
// CP932 writes it (cp932_unicode_table.h), each one it lacks as "?". A "?" is noted with the
// character it stands for, so that a program that writes Unicode (kamvista-dump) puts the original
// back; the viewer, which shows code page 932, has no use for the notes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cp932 {

// A "?" standing for a character the code page lacks, or for bytes or a surrogate that were no
// character (U+FFFD).
struct Substitution {
  std::uint32_t line;  // its line in the listing
  std::uint32_t at;    // its byte in the line
  char32_t codePoint;
  bool operator==(const Substitution& o) const {
    return line == o.line && at == o.at && codePoint == o.codePoint;
  }
};

// Where a conversion notes its substitutions: the listing's notes, and the line it writes.
struct SubstitutionNotes {
  std::vector<Substitution>& notes;
  std::uint32_t line;
};

// Appends the code page 932 bytes of `c`; false, appending nothing, when the code page lacks it.
bool AppendCodePoint(std::string& out, char32_t c);

// Appends the UTF-8 text `bytes` up to its first zero byte. A byte that begins no character becomes
// "?" on its own, and the next is read afresh.
void AppendUtf8Text(std::string& out, const std::uint8_t* bytes, std::size_t count, SubstitutionNotes notes);

// Appends the UTF-16 text `bytes` in the given byte order, unless it begins with a byte order mark,
// which wins; up to its first zero unit. A surrogate without its other half becomes "?"; an odd last
// byte is dropped.
void AppendUtf16Text(std::string& out, const std::uint8_t* bytes, std::size_t count, bool littleEndian,
                     SubstitutionNotes notes);

}  // namespace cp932
