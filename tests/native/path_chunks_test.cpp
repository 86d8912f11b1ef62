#include "tools/path_chunks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PathChunks, FourBytesASlotLeastSignificantFirst) {
  struct Case {
    std::string path;
    std::vector<std::uint32_t> slots;
  };
  const Case cases[] = {
      {"C:\\a.jpg", {0x615C3A43, 0x67706A2E}},  // C : \ a, then . j p g
      {"C:\\ab.jpg", {0x615C3A43, 0x706A2E62, 0x00000067}},
      {"x", {0x00000078}},
      // Trail bytes of 0x80 and above stay bytes: no sign spreads into the neighbours.
      {"\x95\x5C\x8E\xCA", {0xCA8E5C95}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto slots = path_chunks::Pack(c.path);
    ASSERT_TRUE(slots);
    EXPECT_EQ(*slots, c.slots);
  }
}

TEST(PathChunks, RefusesWhatTheViewerCouldNotTakeWhole) {
  EXPECT_FALSE(path_chunks::Pack(""));
  EXPECT_FALSE(path_chunks::Pack(std::string("C:\\a\0b.jpg", 10)));
  EXPECT_FALSE(path_chunks::Pack(std::string(264, 'a')));
  // The longest fits in all 66 slots with the last byte left for the NUL.
  const auto longest = path_chunks::Pack(std::string(263, 'a'));
  ASSERT_TRUE(longest);
  EXPECT_EQ(longest->size(), 66u);
  EXPECT_EQ(longest->back(), 0x00616161u);
}

TEST(PathChunks, AbsoluteMeansADriveOrAServer) {
  struct Case {
    const char* path;
    bool absolute;
  };
  const Case cases[] = {
      {"C:\\a.jpg", true},  {"z:/photos", true}, {"\\\\server\\share", true},
      {"C:a.jpg", false},   {"a.jpg", false},    {"\\a.jpg", false},
      {"..\\a.jpg", false}, {"", false},         {"1:\\a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(path_chunks::IsAbsolute(c.path), c.absolute);
  }
}

}  // namespace
