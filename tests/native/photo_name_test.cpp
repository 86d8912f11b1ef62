#include "viewer_rules/photo_name.h"

#include <gtest/gtest.h>

#include <string>

#include "viewer_rules/photo_extensions.h"

namespace {

// Byte values spelled out: 表 is 95 5C (a backslash byte), ニ 83 6A and カ 83 4A (letter bytes).
const std::string kHyo = "\x95\x5C";
const std::string kNi = "\x83\x6A";
const std::string kKa = "\x83\x4A";

// Orvo writes a registry key for each row and the names are matched against them in either case:
// a row must be one extension, with its dot, in ASCII lower case.
TEST(PhotoName, ExtensionRowsAreLowerCaseAsciiWithOneDot) {
  for (std::string_view extension : kPhotoExtensions) {
    SCOPED_TRACE(std::string(extension));
    ASSERT_GE(extension.size(), 2u);
    EXPECT_EQ(extension[0], '.');
    for (char c : extension.substr(1)) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << c;
  }
}

// The old rule, exact case anywhere in the name, and every photo extension in any case.
TEST(PhotoName, FolderScanTakesTheOldNamesAndEveryPhotoExtension) {
  struct Case {
    std::string name;
    bool taken;
  };
  const Case cases[] = {
      // Names that hold jpg, JPG, gif, GIF, mpg or MPG, as they always were.
      {"a.jpg", true},
      {"b.JPG", true},
      {"d.gif", true},
      {"e.mpg", true},
      {"f.txt", false},
      {"jpgnotes.txt", true},
      {"jpg", true},
      {"GIF", true},
      {"x.MPG", true},
      {"clip.MPG.bak", true},
      {"x.Gif", false},
      {"", false},
      {"\x83jpg", false},  // 83 6A is one character; "pg" alone does not match
      {kHyo + "jpg", true},
      // The photo extensions, in any case.
      {"c.Jpg", true},
      {"photo.jpeg", true},
      {"IMG_0001.JPEG", true},
      {"p.JPE", true},
      {"p.jpe", true},
      {"scan.JfIf", true},
      {"stereo.MPO", true},
      {"stereo.mpo", true},
      {".jpeg", true},
      {kHyo + ".JPEG", true},  // the 0x5C trail byte right before the dot
      {kNi + ".Jpe", true},    // a trail byte that is a letter's byte right before the dot
      // Today's other photo files: HEIF, TIFF, raw, PNG and WebP.
      {"IMG_0001.HEIC", true},
      {"a.heif", true},
      {"C0001.HIF", true},
      {"x.AVIF", true},
      {"scan.tif", true},
      {"scan.TIFF", true},
      {"raw.DNG", true},
      {"IMG_1.CR2", true},
      {"IMG_1.cr3", true},
      {"DSC_1.NEF", true},
      {"DSCN1.nrw", true},
      {"DSC1.ARW", true},
      {"SAM_1.SRW", true},
      {"P1.RW2", true},
      {"P1.ORF", true},
      {"IMGP1.PEF", true},
      {"DSCF1.RAF", true},
      {"screen.Png", true},
      {"web.WEBP", true},
      {kKa + ".heic", true},
      {"x.raw", false},
      {"x.tiffs", false},
      {"x.png.txt", false},
      {"x.cr", false},
      {"heic", false},
      // Names that merely hold an extension's letters.
      {"jpeg notes.txt", false},
      {"photo.jpeg.txt", false},
      {"photo.jpeg.", false},
      {"myjpeg", false},
      {"x.ajpeg", false},
      {"x.jpegs", false},
      {"x.Jpeg2", false},
      {"mpo", false},
      {"x." + kNi + "peg", false},            // ニ holds a j byte, but is no j
      {"x.\x82\x8A\x82\x90\x82\x85", false},  // full-width ｊｐｅ
      {"x.\x82\x69\x82\x6F\x82\x64", false},  // full-width ＪＰＥ
      {"x\x83.jpeg", false},                  // the dot is the trail of a broken pair
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsPhotoName(c.name), c.taken);
  }
}

TEST(PhotoName, SinglePathIsAPhotoWhenItsUpperCaseHoldsJpgOrItHasAPhotoExtension) {
  struct Case {
    std::string path;
    bool photo;
  };
  const Case cases[] = {
      {"C:\\IMG_0001.JPG", true},
      {"C:\\img_0001.jpg", true},
      {"C:\\Holiday JPG Photos", true},
      {"C:\\jpg\\notes.txt", true},
      {"C:\\\x82\x8A\x82\x90\x82\x87", false},  // full-width jpg upper-cases to full-width JPG
      {"C:\\\x83jpg", false},                   // j is a trail byte
      {"C:\\photo.jpeg", true},
      {"C:\\photo.JPEG", true},
      {"C:\\" + kHyo + "\\" + kHyo + ".Jfif", true},
      {"C:\\" + kKa + "PE\\p.mpo", true},
      {"C:\\a.jpeg\\notes", false},  // the extension is the last part's
      {"C:\\a.jpeg\\" + kHyo, false},
      {"C:\\jpeg photos", false},
      {"C:\\photo.jpeg.txt", false},
      {"C:\\photo.gif", false},  // the scan's other names are no single photo
      {"C:\\x." + kNi + "pe", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsSinglePhotoPath(c.path), c.photo);
  }
}

}  // namespace
