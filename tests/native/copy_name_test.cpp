// The names proposed for a cleaned copy, and the refusal of the photo's own name, in code page 932.
#include <gtest/gtest.h>

#include <string>

#include "viewer_rules/copy_name.h"

namespace {

#if KAMVISTA_CP932_LITERALS
constexpr char kNoLocation[] = "_\x88\xCA\x92\x75\x8F\xEE\x95\xF1\x82\xC8\x82\xB5";  // _位置情報なし
constexpr char kNoExif[] = "_EXIF\x82\xC8\x82\xB5";                                  // _EXIFなし
#else
constexpr char kNoLocation[] = "_位置情報なし";
constexpr char kNoExif[] = "_EXIFなし";
#endif

TEST(CopyName, TheSuffixGoesBeforeTheExtensionInThePhotosFolder) {
  EXPECT_STREQ(kNoLocationSuffix, kNoLocation);
  EXPECT_STREQ(kNoExifSuffix, kNoExif);
  struct Case {
    std::string photo, proposed;
  };
  const std::string s = kNoLocation;
  const Case cases[] = {
      {"C:\\photos\\IMG_0001.JPG", "C:\\photos\\IMG_0001" + s + ".JPG"},
      {"C:\\photos\\IMG_0001.jpeg", "C:\\photos\\IMG_0001" + s + ".jpeg"},
      {"C:\\a.b\\photo", "C:\\a.b\\photo" + s},  // a dot in the folder is no extension
      {"C:\\photos\\two.dots.jpg", "C:\\photos\\two.dots" + s + ".jpg"},
      {"C:\\photos\\.jpg", "C:\\photos\\" + s + ".jpg"},
      {"photo.jpg", "photo" + s + ".jpg"},
      {"\\\\server\\share\\p.heic", "\\\\server\\share\\p" + s + ".heic"},
      // 表 (95 5C) ends the folder's and the file's names with a 5C trail byte, which is no backslash.
      {"C:\\\x95\x5C\\\x95\x5C.jpg", "C:\\\x95\x5C\\\x95\x5C" + s + ".jpg"},
      {"C:\\\x95\x5C.jpg", "C:\\\x95\x5C" + s + ".jpg"},
      {"C:\\x\\\x83\x5C\x83\x5C", "C:\\x\\\x83\x5C\x83\x5C" + s},  // ソソ, no extension
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.photo);
    const std::string proposed = ProposedCopyName(c.photo, kNoLocation);
    EXPECT_EQ(proposed, c.proposed);
    EXPECT_FALSE(NamesThePhoto(proposed, c.photo));
  }
  EXPECT_EQ(ProposedCopyName("D:\\x\\y.tif", kNoExif), std::string("D:\\x\\y") + kNoExif + ".tif");
}

TEST(CopyName, ThePhotosOwnNameIsKnownInAnyCaseOrSlash) {
  struct Case {
    std::string chosen;
    bool isThePhoto;
  };
  const std::string photo = "C:\\Photos\\\x95\x5C\\IMG.jpg";
  const Case cases[] = {
      {photo, true},
      {"c:\\photos\\\x95\x5C\\img.JPG", true},
      {"C:/Photos/\x95\x5C/IMG.jpg", true},
      {"C:\\Photos\\\x95\x5C\\IMG.jpg.jpg", false},
      {"C:\\Photos\\\x95\x7C\\IMG.jpg", false},  // another character sharing the lead byte
      {"C:\\Photos\\\x95\\IMG.jpg", false},      // the trail byte is no separator to drop
      {"C:\\Photos\\\x83\x5C\\IMG.jpg", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    EXPECT_EQ(NamesThePhoto(c.chosen, photo), c.isThePhoto);
  }
  // A trail byte of 0x5C followed by a slash: the slash is a separator, the 5C is not.
  EXPECT_TRUE(NamesThePhoto("C:\\\x95\x5C/a.jpg", "C:\\\x95\x5C\\a.jpg"));
  EXPECT_FALSE(NamesThePhoto("C:\\\x95/a.jpg", "C:\\\x95\\a.jpg"));
}

}  // namespace
