#include "viewer_rules/photo_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PhotoName, FolderScanFilterIsCaseExact) {
  struct Case {
    std::string name;
    bool taken;
  };
  const Case cases[] = {
      {"a.jpg", true},       {"b.JPG", true},  {"c.Jpg", false},       {"d.gif", true},
      {"e.mpg", true},       {"f.txt", false}, {"jpgnotes.txt", true}, {"jpg", true},
      {"photo.jpeg", false}, {"GIF", true},    {"x.MPG", true},        {"", false},
      {"\x83jpg", false},  // 83 6A is one character; "pg" alone does not match
      {"\x95\x5Cjpg", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsPhotoName(c.name), c.taken);
  }
}

TEST(PhotoName, SinglePathIsAPhotoWhenItsUpperCaseHoldsJpg) {
  struct Case {
    std::string path;
    bool photo;
  };
  const Case cases[] = {
      {"C:\\IMG_0001.JPG", true},
      {"C:\\img_0001.jpg", true},
      {"C:\\photo.jpeg", false},
      {"C:\\Holiday JPG Photos", true},
      {"C:\\jpg\\notes.txt", true},
      {"C:\\\x82\x8A\x82\x90\x82\x87", false},  // full-width jpg upper-cases to full-width JPG
      {"C:\\\x83jpg", false},                   // j is a trail byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsSinglePhotoPath(c.path), c.photo);
  }
}

}  // namespace
