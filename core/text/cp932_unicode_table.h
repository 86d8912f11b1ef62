// The code points code page 932 has, as iconv's CP932 (Microsoft's code page) writes them: a table
// that tools/make_cp932_tables.cpp wrote into cp932_unicode_table.cpp, kept in the repository since
// the Windows cross builds can't run a program of the build machine's.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cp932 {

// Ascending: the code point in the upper 16 bits, its bytes in the lower (one byte, or a lead byte
// above its trail byte). The first 128 rows are ASCII, each its own byte. Of the characters the code
// page holds twice (the NEC and IBM rows), the one iconv writes.
extern const std::uint32_t kUnicodeTable[];
extern const std::size_t kUnicodeTableSize;

}  // namespace cp932
