// kamvista-make-cp932-tables FILE: writes what this system's iconv makes of code page 932 as C++ tables,
// for kamvista-dump to convert with no iconv of its own at run time (iconv_open alone costs the dump
// about half a millisecond, and none is there at all in a statically linked program).
//
// Each byte and each pair of bytes is asked of iconv on its own, as the dump's conversion did at run
// time; every code point of Unicode is asked for its CP932 bytes. Without CP932 in the C library the
// tables say so, and the dump passes bytes through as it did then.
//
// kamvista-make-cp932-tables --core FILE: writes the reader's table of the code points that code page
// 932 has (core/text/cp932_unicode_table.cpp, kept in the repository: the Windows cross builds can't
// run a program of the build machine's). Regenerate it with
//     build/native/tools/kamvista-make-cp932-tables --core core/text/cp932_unicode_table.cpp
// tests/dump/cp932_unicode_table_test.cpp fails when it no longer is what iconv gives.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/cp932_tables.h"

namespace {

// The step that writes `utf8` for `advance` CP932 bytes.
std::uint32_t StepOf(const std::string& utf8, std::uint32_t advance) {
  std::uint32_t bytes = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i)
    bytes |= std::uint32_t{static_cast<std::uint8_t>(utf8[i])} << 8 * i;
  return cp932_tables::Step(bytes, static_cast<std::uint32_t>(utf8.size()), advance);
}

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  enum class Outcome { kWhole, kIncomplete, kInvalid };

  // What iconv, from its initial state, makes of `bytes` alone: all of them converted (the output in
  // `out`), the start of a character, or bytes it refuses.
  Outcome Convert(const std::string& bytes, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[16];
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
    const int error = errno;
    if (result != static_cast<std::size_t>(-1) && inLeft == 0) {
      out.assign(buffer, outPtr);
      return Outcome::kWhole;
    }
    return result == static_cast<std::size_t>(-1) && error == EINVAL && outPtr == buffer
               ? Outcome::kIncomplete
               : Outcome::kInvalid;
  }

 private:
  iconv_t cd_;
};

std::string Utf8(std::uint32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | c >> 6);
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | c >> 12);
    s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | c >> 18);
    s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

template <class Number>
void WriteArray(std::FILE* file, const char* declaration, const std::vector<Number>& values) {
  std::fprintf(file, "%s = {", declaration);
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::fprintf(file, "%s0x%llX,", i % 8 ? " " : "\n    ", static_cast<unsigned long long>(values[i]));
  }
  std::fprintf(file, "\n};\n");
}

int Fail(const char* why) {
  std::fprintf(stderr, "kamvista-make-cp932-tables: %s\n", why);
  return 1;
}

// The reader's table: for each code point the code page has, in order, the code point above its
// bytes (one byte, or a lead byte above its trail byte). Those that the conversion drops are not in
// it: the reader shows them as characters the code page lacks, and the dump keeps them.
int WriteCoreTable(const char* path, const std::vector<std::uint64_t>& fromUnicode) {
  std::vector<std::uint32_t> table;
  for (const std::uint64_t code : fromUnicode) {
    const std::uint64_t c = code >> 24, size = code >> 16 & 3, bytes = code & 0xFFFF;
    if (size == 0) continue;
    if (c > 0xFFFF) return Fail("a code point beyond the BMP in the code page");
    // The reader copies ASCII as it is, without a search.
    if (c < 0x80 && (size != 1 || bytes != c)) return Fail("an ASCII character that is not its own byte");
    table.push_back(static_cast<std::uint32_t>(c << 16 | bytes));
  }
  if (table.size() < 0x80) return Fail("no CP932 in this C library");
  std::FILE* file = std::fopen(path, "w");
  if (!file) return Fail("cannot write the file");
  std::fprintf(
      file,
      "// Written by kamvista-make-cp932-tables --core from iconv's CP932; see text/cp932_unicode_table.h.\n"
      "// clang-format off\n#include \"text/cp932_unicode_table.h\"\n\nnamespace cp932 {\n\n");
  WriteArray(file, "const std::uint32_t kUnicodeTable[]", table);
  std::fprintf(file, "const std::size_t kUnicodeTableSize = %zu;\n\n}  // namespace cp932\n", table.size());
  return std::fclose(file) == 0 ? 0 : Fail("cannot write the file");
}

}  // namespace

int main(int argc, char** argv) {
  const bool core = argc == 3 && std::string(argv[1]) == "--core";
  if (argc != 2 && !core) return Fail("usage: kamvista-make-cp932-tables [--core] FILE");
  Converter toUtf8("UTF-8", "CP932");
  Converter toCp932("CP932", "UTF-8");
  const bool known = toUtf8.ok() && toCp932.ok();

  // Each byte on its own, then each pair after a lead byte; a pair that is no character stands for
  // its first byte alone (U+FFFD), and the next byte is read afresh.
  std::vector<std::uint32_t> bytes(256, cp932_tables::kReplacement), pairs;
  std::vector<std::uint32_t> pairRows(256, 0);  // lead byte: 1 + its row in pairs; others 0
  std::string out;
  for (int byte = 0; known && !core && byte < 256; ++byte) {
    switch (toUtf8.Convert(std::string(1, static_cast<char>(byte)), out)) {
      case Converter::Outcome::kWhole:
        if (out.size() > 3) return Fail("a character of more than three UTF-8 bytes");
        bytes[byte] = StepOf(out, 1);
        break;
      case Converter::Outcome::kIncomplete: {
        bytes[byte] = cp932_tables::kLeadBit | cp932_tables::kReplacement;
        pairRows[byte] = static_cast<std::uint32_t>(pairs.size() / 256 + 1);
        for (int trail = 0; trail < 256; ++trail) {
          const std::string two = {static_cast<char>(byte), static_cast<char>(trail)};
          const bool whole = toUtf8.Convert(two, out) == Converter::Outcome::kWhole;
          if (whole && out.size() > 3) return Fail("a character of more than three UTF-8 bytes");
          pairs.push_back(whole ? StepOf(out, 2) : cp932_tables::kReplacement);
        }
        break;
      }
      case Converter::Outcome::kInvalid: break;
    }
  }
  if (pairs.empty()) pairs.push_back(cp932_tables::kReplacement);

  // Every code point that iconv converts, in order: the code point from bit 24 on, the number of
  // bytes (0 for a code point that iconv drops, such as a language tag) in bits 16-17, and below them
  // one byte or a lead byte and its trail byte.
  std::vector<std::uint64_t> fromUnicode;
  for (std::uint32_t c = 0; known && c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;  // surrogates are no characters in UTF-8
    if (toCp932.Convert(Utf8(c), out) != Converter::Outcome::kWhole) continue;
    if (out.size() > 2) return Fail("a CP932 encoding of more than two bytes");
    std::uint64_t code = 0;
    for (char byte : out) code = code << 8 | static_cast<std::uint8_t>(byte);
    fromUnicode.push_back(std::uint64_t{c} << 24 | std::uint64_t{out.size()} << 16 | code);
  }
  if (core) return WriteCoreTable(argv[2], fromUnicode);
  if (fromUnicode.empty()) fromUnicode.push_back(~std::uint64_t{0});

  std::FILE* file = std::fopen(argv[1], "w");
  if (!file) return Fail("cannot write the file");
  std::fprintf(
      file, "// Written by kamvista-make-cp932-tables from this system's iconv; see tools/cp932_tables.h.\n");
  std::fprintf(file, "#include \"tools/cp932_tables.h\"\n\nnamespace cp932_tables {\n\n");
  std::fprintf(file, "const bool kKnown = %s;\n", known ? "true" : "false");
  WriteArray(file, "const std::uint32_t kBytes[256]", bytes);
  WriteArray(file, "const std::uint32_t kPairRows[256]", pairRows);
  WriteArray(file, "const std::uint32_t kPairs[]", pairs);
  WriteArray(file, "const std::uint64_t kFromUnicode[]", fromUnicode);
  std::fprintf(file, "const std::size_t kFromUnicodeSize = %zu;\n\n}  // namespace cp932_tables\n",
               known ? fromUnicode.size() : 0);
  return std::fclose(file) == 0 ? 0 : Fail("cannot write the file");
}
