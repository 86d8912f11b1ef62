#include "viewer_rules/tag_row.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

TEST(TagRow, LinesSplitIntoThreeCellsAtTheFirstTwoTabs) {
  struct Case {
    std::string line, name, value, meaning;
  };
  const Case cases[] = {
      {"x\ty\tz", "x", "y", "z"},
      {"x\ty\tz\tw", "x", "y", "z\tw"},
      {"x\t\tz", "x", "", "z"},
      {"x\ty", "x", "", "x\ty"},  // short of two TABs: the whole line shows in the last cell
      {"x", "", "", "x"},
      {"", "", "", ""},
      {"\t\t", "", "", ""},
      {"x\t", "x", "", "x\t"},
      {" \t \t ", " ", " ", " "},  // the blank rows shown before the first photo
      // A file-name line: label, nothing, then a CP932 name whose 5C trail bytes are not TABs.
      {"\x89\xE6\x91\x9C\t\tC:\\\x95\x5C.jpg", "\x89\xE6\x91\x9C", "", "C:\\\x95\x5C.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const TagCells cells = SplitTagLine(c.line);
    EXPECT_EQ(cells.name, c.name);
    EXPECT_EQ(cells.value, c.value);
    EXPECT_EQ(cells.meaning, c.meaning);
  }
}

TEST(TagRow, TheLastCellShowsNoTabs) {
  struct Case {
    std::string cell, shown;
  };
  const Case cases[] = {
      {"2.97", "2.97"},
      {"\t2.97", "2.97"},  // a label with a TAB of its own pushes one into the last cell
      {"\t\t", ""},
      {"", ""},
      {"0   \tストロボ発光せず", "0    ストロボ発光せず"},  // a table text of three parts
      {"x\ty\t", "x y "},
      {"\x95\x5C\t\x95\x5C", "\x95\x5C \x95\x5C"},  // 5C trail bytes are not TABs
  };
  std::string out = "left over from the last row";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    ShownCell(c.cell, out);
    EXPECT_EQ(out, c.shown);
  }
}

TEST(TagRow, ClipTextEndsEveryLineWithCrLf) {
  std::string out = "left over from the last copy";
  BuildClipText({"a\tb\tc", "", "d"}, out);
  EXPECT_EQ(out, "a\tb\tc\r\n\r\nd\r\n");
  BuildClipText({}, out);
  EXPECT_EQ(out, "");
}

TEST(TagRow, MeaningColumnTakesTheRestButNeverLessThanNothing) {
  struct Case {
    int client, name, value, expected;
  };
  const Case cases[] = {
      {300, 100, 0, 200},
      {300, 100, 50, 150},
      {300, 200, 100, 0},
      {300, 250, 100, 0},
      {0, 100, 0, 0},
      {INT_MIN, INT_MAX, INT_MAX, 0},
      {INT_MAX, 0, INT_MIN, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.client) + " " + std::to_string(c.name) + " " + std::to_string(c.value));
    EXPECT_EQ(MeaningColumnWidth(c.client, c.name, c.value), c.expected);
  }
}

}  // namespace
