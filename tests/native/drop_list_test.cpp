// The name list of a CF_HDROP block read in one pass: both kinds of name, the list's end, and blocks
// that end too early or point outside themselves. Every block is read from memory of exactly its
// size, so that a read past it is an error under AddressSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "handoff/drop_list.h"

namespace {

using Bytes = std::string;  // bytes, as built

void Put32(Bytes& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// The header (pt 1,2 and fNC 0, which play no part), then the list bytes as given.
Bytes Block(std::uint32_t files, std::uint32_t wide, const Bytes& list) {
  Bytes block;
  Put32(block, files);
  Put32(block, 1);
  Put32(block, 2);
  Put32(block, 0);
  Put32(block, wide);
  return block + list;
}

Bytes Narrow(const std::string& text) { return text; }

Bytes Wide(const std::u16string& text) {
  Bytes bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// The names of a block read from a copy of exactly its size, each taken out by take.
template <class Text, class Take>
std::vector<Text> NamesOf(const Bytes& block, bool wide, Take take) {
  std::unique_ptr<unsigned char[]> copy(new unsigned char[block.empty() ? 1 : block.size()]);
  std::copy(block.begin(), block.end(), copy.get());
  const drop_list::List list = drop_list::Read(copy.get(), block.size());
  EXPECT_EQ(list.wide, wide);
  std::vector<Text> names;
  for (const drop_list::Name& name : list.names) names.emplace_back(take(copy.get(), name));
  return names;
}

std::vector<std::string> NarrowNames(const Bytes& block) {
  return NamesOf<std::string>(block, false, drop_list::NarrowName);
}

std::vector<std::u16string> WideNames(const Bytes& block) {
  return NamesOf<std::u16string>(block, true, drop_list::WideName);
}

const std::string k300(300, 'x');
const std::string kHyou("\x95\x5C", 2);  // 表: its trail byte is a backslash

TEST(DropList, NarrowNames) {
  using std::string_literals::operator""s;
  struct Case {
    const char* label;
    Bytes block;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"no names", Block(20, 0, Narrow("\0"s)), {}},
      {"one name", Block(20, 0, Narrow("C:\\a.jpg\0\0"s)), {"C:\\a.jpg"}},
      {"three in order, double-byte and half-width ones kept whole",
       Block(20, 0, Narrow("C:\\b.jpg\0C:\\"s + kHyou + "\\" + kHyou + ".jpg\0\xB6\xD2\xD7.JPG\0\0"s)),
       {"C:\\b.jpg", "C:\\" + kHyou + "\\" + kHyou + ".jpg", "\xB6\xD2\xD7.JPG"}},
      {"a name longer than any path buffer is read whole", Block(20, 0, Narrow(k300 + "\0\0"s)), {k300}},
      {"the list further into the block", Block(28, 0, Narrow("padding\0a\0b\0\0"s)), {"a", "b"}},
      {"nothing after the empty name counts", Block(20, 0, Narrow("a\0\0b\0\0"s)), {"a"}},
      {"the block's end ends the list after a whole name", Block(20, 0, Narrow("a\0b\0"s)), {"a", "b"}},
      {"a name cut by the block's end is left out", Block(20, 0, Narrow("a\0b\0C:\\cut"s)), {"a", "b"}},
      {"only a cut name", Block(20, 0, Narrow("C:\\cut"s)), {}},
      {"the list starts at the block's end", Block(22, 0, Narrow("a\0"s)), {}},
      {"the list starts beyond the block", Block(4096, 0, Narrow("a\0\0"s)), {}},
      {"an offset no block reaches", Block(0xFFFFFFFF, 0, Narrow("a\0\0"s)), {}},
      {"no room for the list", Block(20, 0, {}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(NarrowNames(c.block), c.names);
  }
}

TEST(DropList, WideNames) {
  using std::string_literals::operator""s;
  const std::u16string korean = u"C:\\\uC0AC\uC9C4.jpg";         // 사진
  const std::u16string emoji = u"C:\\\U0001F4F7.jpg";            // a surrogate pair
  const std::u16string lowZero = u"C:\\\u0100\u4E01\u3000.jpg";  // units with a zero low or high byte
  struct Case {
    const char* label;
    Bytes block;
    std::vector<std::u16string> names;
  };
  const Case cases[] = {
      {"no names", Block(20, 1, Wide(u"\0"s)), {}},
      {"one name", Block(20, 1, Wide(u"C:\\a.jpg\0\0"s)), {u"C:\\a.jpg"}},
      {"three in order, any characters",
       Block(20, 1, Wide(korean + u'\0' + emoji + u'\0' + lowZero + u"\0\0"s)),
       {korean, emoji, lowZero}},
      {"any fWide but 0 means UTF-16", Block(20, 0x100, Wide(u"a\0\0"s)), {u"a"}},
      {"an odd offset", Block(21, 1, Narrow("?") + Wide(u"a\0b\0\0"s)), {u"a", u"b"}},
      {"nothing after the empty name counts", Block(20, 1, Wide(u"a\0\0b\0\0"s)), {u"a"}},
      {"the block's end ends the list after a whole name", Block(20, 1, Wide(u"a\0b\0"s)), {u"a", u"b"}},
      {"an odd last byte is no unit", Block(20, 1, Wide(u"a\0b\0"s) + Narrow("\0"s)), {u"a", u"b"}},
      {"a name cut by the block's end is left out", Block(20, 1, Wide(u"a\0cut"s)), {u"a"}},
      {"a name cut inside its terminator", Block(20, 1, Wide(u"a\0cut"s) + Narrow("\0"s)), {u"a"}},
      {"the list starts on the block's last byte", Block(20, 1, Narrow("\0"s)), {}},
      {"the list starts beyond the block", Block(4096, 1, Wide(u"a\0\0"s)), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(WideNames(c.block), c.names);
  }
}

TEST(DropList, NoHeaderNoNames) {
  for (std::size_t size : {0u, 1u, 19u}) {
    SCOPED_TRACE(size);
    EXPECT_TRUE(NarrowNames(Bytes(size, '\0')).empty());
  }
  EXPECT_TRUE(drop_list::Read(nullptr, 100).names.empty());
}

// As many names as a big selection, in both kinds: each read where it lies, in order.
TEST(DropList, TwentyThousandNames) {
  constexpr int kCount = 20000;
  std::string narrow;
  std::u16string wide;
  for (int i = 0; i < kCount; ++i) {
    const std::string name = "C:\\photos\\DSC" + std::to_string(i) + ".JPG";
    narrow += name + '\0';
    wide += std::u16string(name.begin(), name.end()) + u'\0';
  }
  const std::vector<std::string> narrowNames = NarrowNames(Block(20, 0, Narrow(narrow + '\0')));
  const std::vector<std::u16string> wideNames = WideNames(Block(20, 1, Wide(wide + u'\0')));
  ASSERT_EQ(narrowNames.size(), static_cast<std::size_t>(kCount));
  ASSERT_EQ(wideNames.size(), static_cast<std::size_t>(kCount));
  for (int i : {0, 1, 9999, kCount - 1}) {
    const std::string name = "C:\\photos\\DSC" + std::to_string(i) + ".JPG";
    EXPECT_EQ(narrowNames[i], name);
    EXPECT_EQ(wideNames[i], std::u16string(name.begin(), name.end()));
  }
}

}  // namespace
