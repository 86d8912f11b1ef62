#include "handoff/path_chunks.h"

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

// The receiving half against the sending half: whatever Pack sends arrives as it left, after a
// longer path before it too, since a clear comes first.
TEST(PathChunks, TheViewersBufferTakesBackWhatWasPacked) {
  path_chunks::Buffer buffer = {};
  const std::string paths[] = {std::string(263, '\xFF'), "x", "C:\\\x95\x5C\\a.jpg", std::string(263, 'a'),
                               "\\\\server\\share"};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path.size());
    path_chunks::Clear(buffer);
    const auto slots = path_chunks::Pack(path);
    ASSERT_TRUE(slots);
    for (std::size_t i = 0; i < slots->size(); ++i) {
      path_chunks::Store(buffer, static_cast<std::int32_t>(i), (*slots)[i]);
    }
    EXPECT_EQ(path_chunks::Committed(buffer), path);
  }
}

// A sender that does not keep to the contract: slots past the buffer, no clear, no NUL.
TEST(PathChunks, TheViewersBufferNeverGoesPastItsEnd) {
  path_chunks::Buffer buffer = {};
  for (const std::int32_t slot : {66, 67, 1000, 0x7FFFFFFF, -3, -0x7FFFFFFF}) {
    path_chunks::Store(buffer, slot, 0x41414141);
  }
  EXPECT_EQ(path_chunks::Committed(buffer), "") << "nothing stored";
  // Every slot filled: the commit takes all 264 bytes and stops there.
  for (std::int32_t slot = 0; slot < 66; ++slot) path_chunks::Store(buffer, slot, 0x62626262);
  EXPECT_EQ(path_chunks::Committed(buffer), std::string(264, 'b'));
  // Without a clear, a shorter path keeps the longer one's tail after its own bytes.
  path_chunks::Store(buffer, 0, 0x00636363);
  EXPECT_EQ(path_chunks::Committed(buffer), "ccc");
  path_chunks::Store(buffer, 0, 0x63636363);
  EXPECT_EQ(path_chunks::Committed(buffer), "cccc" + std::string(260, 'b'));
  path_chunks::Clear(buffer);
  EXPECT_EQ(path_chunks::Committed(buffer), "");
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
