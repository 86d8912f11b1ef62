// The reader's table of the code points code page 932 has is kept in the repository, for the
// Windows cross builds; written afresh from this system's iconv it must come out the same, and the
// reader's lookup must give what iconv gives for every code point.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "text/cp932_unicode.h"
#include "text/unicode.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(Cp932UnicodeTable, IsWhatIconvGivesNow) {
  const fs::path written =
      fs::path(::testing::TempDir()) / ("cp932_unicode_table_" + std::to_string(::getpid()) + ".cpp");
  const std::string command =
      std::string("'") + KAMVISTA_MAKE_CP932_TABLES_EXE + "' --core '" + written.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string kept = Slurp(KAMVISTA_SOURCE_DIR "/core/text/cp932_unicode_table.cpp");
  const std::string fresh = Slurp(written);
  fs::remove(written);
  ASSERT_FALSE(fresh.empty());
  EXPECT_TRUE(kept == fresh)
      << "core/text/cp932_unicode_table.cpp is not what iconv gives: write it again with "
         "kamvista-make-cp932-tables --core (tools/make_cp932_tables.cpp)";
}

TEST(Cp932UnicodeTable, EveryCodePointAsIconvWritesIt) {
  const iconv_t cd = iconv_open("CP932", "UTF-8");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "no CP932 in this C library";
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    if (unicode::IsHighSurrogate(c) || unicode::IsLowSurrogate(c)) continue;
    char utf8[4];
    char* in = utf8;
    std::size_t inLeft = unicode::EncodeUtf8(c, utf8);
    char written[8];
    char* out = written;
    std::size_t outLeft = sizeof written;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool converted =
        iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1) && out != written;
    std::string reader;
    ASSERT_EQ(cp932::AppendCodePoint(reader, c), converted) << "U+" << std::hex << static_cast<unsigned>(c);
    if (converted) {
      ASSERT_EQ(reader, std::string(written, out)) << "U+" << std::hex << static_cast<unsigned>(c);
    }
  }
  iconv_close(cd);
}

}  // namespace
