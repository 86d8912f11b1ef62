// Orvo's pure rules: the menu text chosen from the shell's flags, the help text, and the drop block
// the viewer receives, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "handoff/drop_block.h"
#include "orvo_rules/menu_text.h"

namespace {

using Bytes = std::vector<unsigned char>;

#if KAMVISTA_CP932_LITERALS
constexpr char kStart[] = "\x82\xA9\x82\xDE\x82\xD1\x82\xB7\x82\xBD\x8B\x4E\x93\xAE";  // かむびすた起動
constexpr char kStartSpaced[] =
    "\x82\xA9\x82\xDE\x82\xD1\x82\xB7\x82\xBD \x8B\x4E\x93\xAE";  // かむびすた 起動
#else
constexpr char kStart[] = "かむびすた起動";
constexpr char kStartSpaced[] = "かむびすた 起動";
#endif

TEST(OrvoMenuText, ChosenByTheLowFourFlagBitsInOrder) {
  struct Case {
    std::uint32_t flags;
    const char* text;  // nullptr: no item
  };
  const Case cases[] = {
      {0x0000, kStart},               // CMF_NORMAL: desktop or plain folder window
      {0x0100, kStart},               // CMF_EXTENDEDVERBS alone
      {0x0010, kStart},               // CMF_CANRENAME alone
      {0x0002, "Shortcut Item ATL"},  // CMF_VERBSONLY
      {0x0006, "Shortcut Item ATL"},  // verbs only wins over the folder tree
      {0x000A, "Shortcut Item ATL"},
      {0x0004, kStartSpaced},  // CMF_EXPLORE
      {0x0014, kStartSpaced},
      {0x000C, kStartSpaced},
      {0x0001, nullptr},  // CMF_DEFAULTONLY, as on a double-click
      {0x0008, nullptr},  // CMF_NOVERBS
      {0x0009, nullptr},
      {0x0111, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const char* text = MenuText(c.flags);
    if (c.text) {
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(std::string(text), c.text);
    } else {
      EXPECT_EQ(text, nullptr);
    }
  }
}

TEST(OrvoMenuText, HelpTextOnlyForTheOneCommand) {
  EXPECT_EQ(std::string(HelpText(0)), "Your Help String Here");
  EXPECT_EQ(std::string(HelpText(1)), "");
  EXPECT_EQ(std::string(HelpText(0x100000000ULL)), "");  // no offset cut to 32 bits becomes 0
}

Bytes Header() { return {20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }

Bytes Concat(Bytes head, const std::string& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST(OrvoDropBlock, HeaderThenEachNameWithItsNulThenOneMoreNul) {
  const std::string longName = "C:\\" + std::string(256, 'x');
  struct Case {
    const char* label;
    std::vector<std::string> names;
    Bytes block;
  };
  const Case cases[] = {
      {"no names", {}, Concat(Header(), std::string(1, '\0'))},
      {"one name", {"C:\\a.jpg"}, Concat(Header(), std::string("C:\\a.jpg\0\0", 10))},
      {"three names in order",
       {"C:\\b.jpg", "D:\\\x95\x5C.jpg", "C:\\a.JPG"},
       Concat(Header(), std::string("C:\\b.jpg\0D:\\\x95\x5C.jpg\0C:\\a.JPG\0\0", 29))},
      {"a 259-byte name", {longName}, Concat(Header(), longName + std::string(2, '\0'))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(BuildDropBlock(c.names), c.block);
  }
}

TEST(OrvoDropBlock, AllocatedInWholeSteps) {
  EXPECT_EQ(DropBlockAllocation(21), 4096u);
  EXPECT_EQ(DropBlockAllocation(4096), 4096u);
  EXPECT_EQ(DropBlockAllocation(4097), 8192u);
  EXPECT_EQ(DropBlockAllocation(3 * 4096 + 5), 4u * 4096);
}

}  // namespace
