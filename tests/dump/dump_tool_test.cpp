// Runs the kamvista-dump program as a user would and checks what it prints and its exit status.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "exif/exif_reader.h"
#include "fixture/camera_exif.h"
#include "fixture/chunk_builder.h"
#include "fixture/exif_builder.h"
#include "fixture/isobmff_builder.h"
#include "fixture/jpeg_writer.h"
#include "tests/dump/iconv_each_time.h"
#include "tests/dump/tool_run.h"

namespace {

namespace fs = std::filesystem;
using fixture::Tiff;

const std::string kEndsAmongSegments = "holds no EXIF segment: the file ends among its JPEG segments";

using tooltest::Slurp;
using tooltest::ToolRun;

class DumpTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("kamvista_dump_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the tool; `wrapper` goes before it on the command line. A tool that hangs is stopped and
  // reported rather than holding the suite.
  // With `merged`, stderr goes where stdout goes and `out` holds both as they arrived.
  ToolRun Dump(const std::string& arguments, const std::string& wrapper = "", bool merged = false) const {
    const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
    const std::string command = "timeout 20 " + wrapper + " '" + KAMVISTA_DUMP_EXE + "' " + arguments +
                                " >'" + out.string() + "' 2>" + (merged ? "&1" : "'" + err.string() + "'");
    const int status = std::system(command.c_str());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    EXPECT_NE(code, 124) << "kamvista-dump did not finish: " << arguments;
    return {code, Slurp(out), Slurp(err)};
  }

  std::string Write(const std::string& name, const fixture::Bytes& bytes) const {
    const fs::path path = dir_ / fs::u8path(name);
    fixture::WriteFile(path.string(), bytes);
    return path.string();
  }

  static fixture::Bytes PhotoExif() {
    return Tiff(fixture::ByteOrder::kMotorola)
        .Ifd0({fixture::Ascii(0x010E, "表紙の写真"), fixture::ExifPointer()})
        .ExifIfd({fixture::Short(0x9207, 5), fixture::Rational(0x829A, 1, 60)})
        .Build();
  }
  static fixture::Bytes Photo() { return fixture::JpegWithApp1(PhotoExif()); }

  fs::path dir_;
};

// What the dump of a folder must be, built here from the reader's own lines: each photo's listing in
// name order, an empty line between listings, each message where its file comes. Enough camera
// photos that the listing spans several of the tool's output blocks, text the code page can't hold
// whole, files that are no photos, links, and a sub-folder. Held in UTF-8 and raw, on its own and
// with the messages on the same file.
TEST_F(DumpTool, FolderListingIsTheReadersLinesInOrder) {
  const fs::path album = dir_ / "album";
  fs::create_directories(album / "sub.jpg");  // a folder is no photo, whatever its name
  struct Entry {
    std::string name;
    fixture::Bytes bytes;  // empty: not written by the loop (a link or the folder)
  };
  std::vector<Entry> entries;
  for (int i = 0; i < 120; ++i) {
    fixture::CameraShot shot;
    shot.order = i % 2 ? fixture::ByteOrder::kMotorola : fixture::ByteOrder::kIntel;
    if (i % 3) shot.thumbnail = fixture::FakeJpeg(2000 + 100 * i);
    const char* descriptions[] = {"DIGITAL CAMERA", "運動会 ｶﾒﾗ", "cut \x88", "stray \x80\xFF bytes \x81\x20",
                                  "12345678\x93\xFA"
                                  "9abcdefg"};
    shot.description = descriptions[i % 5];
    shot.iso = static_cast<std::uint16_t>(50 + i);
    // Maker notes and texts that put entries past what the tool reads first, and a file that ends
    // inside its segment after that.
    if (i % 4 == 1) shot.makerNoteSize = 20000;
    if (i % 7 == 2) shot.description = std::string(9000, 'd');
    char name[32];
    std::snprintf(name, sizeof name, "p%03d.jpg", i);
    // Some as phones and editors write them, with segments before the EXIF segment.
    const fixture::Bytes before[] = {{}, {}, fixture::JfifApp0(), fixture::XmpApp1(3000 + 700 * (i % 60))};
    fixture::Bytes bytes = fixture::JpegWithApp1After(before[i % 4], fixture::CameraExif(shot).Build());
    if (i == 9) bytes.resize(15000);
    entries.push_back({name, bytes});
  }
  entries.push_back({"p040x.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1}});
  entries.push_back({"p041x.jpg", {0xFF, 0xD8}});
  for (const Entry& entry : entries) fixture::WriteFile((album / entry.name).string(), entry.bytes);
  fs::create_symlink(album / "p010.jpg", album / "p010link.jpg");  // a link to a photo is listed
  fs::create_directory_symlink(album / "sub.jpg", album / "p011link.jpg");
  entries.push_back({"p010link.jpg", entries[10].bytes});
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });

  for (const bool raw : {false, true}) {
    std::string listing, merged;
    for (const Entry& entry : entries) {
      const std::string path = (album / entry.name).string();
      CExifReader reader;
      if (!reader.ReadBytes(entry.bytes.data(), entry.bytes.size(), "C:\\album\\" + entry.name)) {
        merged += "kamvista-dump: " + path + ": " + kEndsAmongSegments + "\n";
        continue;
      }
      std::string text = listing.empty() ? "" : "\n";
      for (const ExifLine& line : reader.m_lines) {
        text += (raw ? line : IconvEachTime("UTF-8", "CP932", line, "\xEF\xBF\xBD")) + "\n";
      }
      listing += text;
      merged += text;
      if (reader.m_segmentTruncated) {
        merged += "kamvista-dump: " + path + ": the file ends inside its EXIF segment; listed what arrived\n";
      }
    }
    ASSERT_GT(listing.size(), 3 * 64 * 1024u) << "the listing spans several output blocks";
    const std::string arguments = std::string(raw ? "--raw " : "") + "'" + album.string() + "'";
    SCOPED_TRACE(arguments);
    const ToolRun apart = Dump(arguments);
    EXPECT_EQ(apart.status, 1);
    EXPECT_TRUE(apart.out == listing) << "the listing differs from the reader's lines";
    EXPECT_EQ(apart.err, "kamvista-dump: " + (album / "p009.jpg").string() +
                             ": the file ends inside its EXIF segment; listed what arrived\n" +
                             "kamvista-dump: " + (album / "p040x.jpg").string() + ": " + kEndsAmongSegments +
                             "\n" + "kamvista-dump: " + (album / "p041x.jpg").string() + ": " +
                             kEndsAmongSegments + "\n");
    const ToolRun together = Dump(arguments, "", true);
    EXPECT_EQ(together.status, 1);
    EXPECT_TRUE(together.out == merged) << "messages out of order with the listing";
  }
}

TEST_F(DumpTool, PrintsTheListingInUtf8) {
  fs::create_directories(dir_ / fs::u8path(u8"写真"));
  const std::string path = Write(u8"写真/表.jpg", Photo());
  const ToolRun run = Dump("'" + path + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The file line names the file as on Windows: the part after the last folder separator.
  EXPECT_EQ(run.out,
            u8"画像ファイル：             \t\t表.jpg\n"
            u8"画像タイトル：             \t\t表紙の写真\n"
            u8"Exif IFDへのポインタ：     \t\t50\n"  // 8 + IFD0 30 + text 12
            u8"測光方式：                 \t0x05 \t分割測光（Pattern）\n"
            u8"露出時間：                 \t\t1/60 sec\n");
}

TEST_F(DumpTool, RawWritesTheReadersBytes) {
  const fixture::Bytes photo = Photo();
  const std::string path = Write("a.jpg", photo);
  const ToolRun run = Dump("--raw '" + path + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  CExifReader reader;
  ASSERT_TRUE(reader.ReadBytes(photo.data(), photo.size(), "C:\\x\\a.jpg"));
  std::string expected;
  for (const ExifLine& line : reader.m_lines) expected += line + "\n";
  EXPECT_EQ(run.out, expected);
}

// One entry, one line: values that hold line breaks, TABs and other control bytes, binary and a
// maker note, and every sample photo, read back from the listing, give one line each.
TEST_F(DumpTool, EveryEntryIsOneLineOfTheListing) {
  fixture::CameraShot shot;
  shot.description = "運動会\n表彰式\r\n2008";
  shot.make = "SAKURA\tOPTICAL";
  shot.model = "DC-\x01\x02\x1B";
  const fixture::Bytes binary = {'A', '\n', 0, 7, '\r', 0x1F, 0x7F, '\n'};
  const fixture::Bytes photos[] = {
      fixture::JpegWithApp1(fixture::CameraExif(shot)),
      fixture::JpegWithApp1(Tiff(fixture::ByteOrder::kMotorola)
                                .Ifd0({fixture::Ascii(0x013B, "line\nbreak"), fixture::ExifPointer()})
                                .ExifIfd({fixture::Undefined(0x9286, binary), fixture::Undefined(0xA40B, binary),
                                          fixture::RawBytes(0xA000, fixture::kUndefined, 4, {'\n', '\r', '\t', 0})})),
  };
  std::vector<std::pair<std::string, fixture::Bytes>> files;
  for (const fixture::Bytes& photo : photos) files.emplace_back(Write("lines" + std::to_string(files.size()) + ".jpg", photo), photo);
  // And every sample photo the build writes.
  for (const auto& sample : fs::directory_iterator(KAMVISTA_SAMPLES_DIR)) {
    std::ifstream in(sample.path(), std::ios::binary);
    files.emplace_back(sample.path().string(), fixture::Bytes(std::istreambuf_iterator<char>(in), {}));
  }
  ASSERT_GE(files.size(), std::size(photos) + 5);
  for (const auto& [path, photo] : files) {
    SCOPED_TRACE(path);
    const ToolRun run = Dump("--raw '" + path + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    CExifReader reader;
    ASSERT_TRUE(reader.ReadBytes(photo.data(), photo.size(), "C:\\x\\" + fs::path(path).filename().string()));
    std::vector<std::string> readBack;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) readBack.push_back(line);
    EXPECT_EQ(readBack, reader.m_lines);
    for (const std::string& line : readBack) {
      EXPECT_EQ(line.find_first_of("\r\x01\x02\x07\x1B\x1F\x7F"), std::string::npos) << line;
      EXPECT_LE(std::count(line.begin(), line.end(), '\t'), 3) << "a label's own TABs and two column breaks: " << line;
    }
  }
}

// Text in Unicode that code page 932 can't write whole: the viewer's lines (--raw) hold "?" for each
// character it lacks, and the UTF-8 listing holds the text exactly as the file has it.
TEST_F(DumpTool, Utf8ListingKeepsWhatTheCodePageLacks) {
  using fixture::ByteOrder;
  const std::string originals[] = {
      u8"花火🎆と한국어",                       // Exif 3.0's UTF-8 type
      u8"简体中文のタイトル",                  // Explorer's XPTitle
      u8"👨‍👩‍👧 家族 🇯🇵",  // a UserComment coded UNICODE: joined emoji and a flag
      u8"ok",                                  // nothing lost
      u8"Ελληνικά Кириллица ©®",               // letters the code page has and signs it lacks
  };
  const std::u16string comment = u"👨‍👩‍👧 家族 🇯🇵", title = u"简体中文のタイトル";
  for (const ByteOrder order : {ByteOrder::kIntel, ByteOrder::kMotorola}) {
    SCOPED_TRACE(order == ByteOrder::kIntel ? "II" : "MM");
    fixture::Bytes unicode = {'U', 'N', 'I', 'C', 'O', 'D', 'E', 0};
    const fixture::Bytes units = fixture::Utf16(comment, order);
    unicode.insert(unicode.end(), units.begin(), units.end());
    const fixture::Bytes photo = fixture::JpegWithApp1(
        Tiff(order)
            .Ifd0({fixture::Utf8(0x010E, originals[0]), fixture::Ascii(0x010F, "MAKER"),
                   fixture::Utf8(0x0110, originals[3]), fixture::Utf8(0x013B, originals[4]),
                   fixture::ExplorerText(0x9C9B, title), fixture::ExifPointer()})
            .ExifIfd({fixture::Undefined(0x9286, unicode)}));
    const std::string path = Write("unicode.jpg", photo);
    CExifReader reader;
    ASSERT_TRUE(reader.ReadBytes(photo.data(), photo.size(), "C:\\x\\unicode.jpg"));
    ASSERT_EQ(reader.m_lines.size(), 8u);
    ASSERT_FALSE(reader.m_substitutions.empty());
    // Each text line: its label and column breaks as the code page has them, then the original.
    const std::pair<std::size_t, const std::string*> texts[] = {
        {1, &originals[0]}, {3, &originals[3]}, {4, &originals[4]}, {5, &originals[1]}, {7, &originals[2]}};
    std::string utf8, raw;
    for (std::size_t i = 0; i < reader.m_lines.size(); ++i) {
      const std::string& line = reader.m_lines[i];
      raw += line + "\n";
      std::string expected = IconvEachTime("UTF-8", "CP932", line, "\xEF\xBF\xBD");
      for (const auto& [at, original] : texts) {
        if (at == i)
          expected = IconvEachTime("UTF-8", "CP932", line.substr(0, line.rfind('\t') + 1), "") + *original;
      }
      utf8 += expected + "\n";
    }
    EXPECT_EQ(reader.m_lines[7].substr(reader.m_lines[7].rfind('\t') + 1), "????? 家族 ??")
        << "the viewer's line holds a ? for each character lacking";
    const ToolRun run = Dump("'" + path + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, utf8);
    const ToolRun rawRun = Dump("--raw '" + path + "'");
    EXPECT_EQ(rawRun.out, raw);
  }
}

TEST_F(DumpTool, BadPathsAreReportedAndTheOthersStillListed) {
  const std::string good = Write("good.jpg", Photo());
  const std::string jfif =
      Write("jfif.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1});
  const std::string missing = (dir_ / "missing.jpg").string();
  const ToolRun run = Dump("'" + jfif + "' '" + missing + "' '" + good + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.rfind(u8"画像ファイル：             \t\tgood.jpg\n", 0), 0u) << run.out;
  std::istringstream lines(run.err);
  std::string first, second, third;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_FALSE(std::getline(lines, third)) << "one line per bad path";
  EXPECT_NE(first.find(jfif), std::string::npos);
  EXPECT_NE(first.find("EXIF"), std::string::npos);
  EXPECT_EQ(second, "kamvista-dump: " + missing + ": No such file or directory");
}

// The names of the viewer's scan: jpg, JPG, gif, GIF, mpg or MPG anywhere, or a photo extension in
// any case (表 ends in a 0x5C byte in the code page, as the rule reads the name).
TEST_F(DumpTool, FolderListsWhatTheFolderScanTakes) {
  for (const char* name : {"a.jpg", "b.JPG", "c.Jpg", "jpgnotes.txt", "f.txt", "photo.jpeg", "P2.JPE",
                           "s.JfIf", "m.mpo", u8"表.JPEG", "jpeg notes.txt", "photo.jpeg.bak", "x.Gif"})
    Write(name, Photo());
  Write("d.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0});
  const ToolRun run = Dump("'" + dir_.string() + "'");
  EXPECT_EQ(run.status, 1) << "d.gif is taken by the scan but is no EXIF JPEG";
  EXPECT_NE(run.err.find("d.gif"), std::string::npos);
  std::string names;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    const std::string label = u8"画像ファイル：             \t\t";
    if (line.rfind(label, 0) == 0) names += line.substr(label.size()) + " ";
  }
  EXPECT_EQ(names, u8"P2.JPE a.jpg b.JPG c.Jpg jpgnotes.txt m.mpo photo.jpeg s.JfIf 表.JPEG ");
  EXPECT_NE(run.out.find("\n\n"), std::string::npos) << "files are separated by an empty line";
}

// What users see when a path can't be listed, or the tool is used wrongly: one line on stderr naming
// the path (or the option) and the reason, and the exit status. Nothing may hold the tool: a FIFO or a
// device is refused without being opened for reading.
TEST_F(DumpTool, MessagesAndExitStatus) {
  const std::string dir = dir_.string();
  const fixture::Bytes photo = Photo();
  // Cut inside the Exif IFD's second entry (it begins after IFD0 and its text, at 50): four of the five
  // lines arrive.
  const fixture::Bytes cut(photo.begin(), photo.begin() + 12 + 50 + 2 + 12 + 6);
  CExifReader reader;
  ASSERT_TRUE(reader.ReadBytes(cut.data(), cut.size(), "a.jpg"));
  ASSERT_EQ(reader.m_lines.size(), 4u);
  std::string cutLines;
  for (const ExifLine& line : reader.m_lines) cutLines += line + "\n";
  const std::string photoLines = Dump("--raw '" + Write("whole.jpg", photo) + "'").out;
  ASSERT_FALSE(photoLines.empty());

  const auto mkfifoAt = [&](const std::string& name) {
    ASSERT_EQ(::mkfifo((dir_ / name).c_str(), 0600), 0) << std::strerror(errno);
  };
  // As root the permission bits alone refuse nothing: the tool then runs without the capabilities
  // that override them.
  const std::string asUser = ::geteuid() == 0 ? "setpriv --bounding-set -dac_override,-dac_read_search" : "";
  const std::string usage = " (kamvista-dump --help shows the usage)\n";

  struct Case {
    const char* name;
    std::function<void()> make;  // what the case needs in the test folder
    std::string arguments, wrapper;
    int status;
    std::string err, out;
  };
  const Case cases[] = {
      {"missing", [] {}, "--raw " + dir + "/missing.jpg", "", 1,
       "kamvista-dump: " + dir + "/missing.jpg: No such file or directory\n", ""},
      {"unreadable", [&] { ::chmod(Write("locked.jpg", photo).c_str(), 0); }, "--raw " + dir + "/locked.jpg",
       asUser, 1, "kamvista-dump: " + dir + "/locked.jpg: Permission denied\n", ""},
      // As in the viewer's folder scan, a sub-folder is no photo, whatever its name.
      {"directory in a folder",
       [&] {
         fs::create_directories(dir_ / "album/b.jpg");
         fixture::WriteFile((dir_ / "album/a.jpg").string(), photo);
       },
       "--raw " + dir + "/album", "", 0, "",
       std::regex_replace(photoLines, std::regex("whole\\.jpg"), "a.jpg")},
      {"unreadable folder",
       [&] {
         fs::create_directories(dir_ / "album");
         fixture::WriteFile((dir_ / "album/a.jpg").string(), photo);
         ::chmod((dir_ / "album").c_str(), 0);
       },
       "--raw " + dir + "/album", asUser, 1, "kamvista-dump: " + dir + "/album: Permission denied\n", ""},
      {"FIFO", [&] { mkfifoAt("pipe.jpg"); }, "--raw " + dir + "/pipe.jpg", "", 1,
       "kamvista-dump: " + dir + "/pipe.jpg: not a regular file (FIFO)\n", ""},
      {"FIFO in a folder",
       [&] {
         fs::create_directories(dir_ / "album");
         mkfifoAt("album/a.jpg");
         fixture::WriteFile((dir_ / "album/b.jpg").string(), photo);
       },
       "--raw " + dir + "/album", "", 1,
       "kamvista-dump: " + dir + "/album/a.jpg: not a regular file (FIFO)\n",
       std::regex_replace(photoLines, std::regex("whole\\.jpg"), "b.jpg")},
      {"device", [] {}, "--raw /dev/null", "", 1,
       "kamvista-dump: /dev/null: not a regular file (character device)\n", ""},
      {"socket",
       [&] {
         const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address = {};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, (dir_ / "s.jpg").c_str(), sizeof address.sun_path - 1);
         ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(listener);
       },
       "--raw " + dir + "/s.jpg", "", 1, "kamvista-dump: " + dir + "/s.jpg: not a regular file (socket)\n",
       ""},
      {"no EXIF segment", [&] { Write("plain.jpg", fixture::EncodeJpeg(fixture::Solid(8, 8, 1, 2, 3))); },
       "--raw " + dir + "/plain.jpg", "", 1, "kamvista-dump: " + dir + "/plain.jpg: holds no EXIF segment\n",
       ""},
      {"not a photo file",
       [&] {
         Write("gif.jpg", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0});
       },
       "--raw " + dir + "/gif.jpg", "", 1,
       "kamvista-dump: " + dir +
           "/gif.jpg: not a photo file it reads (JPEG, HEIF/HEIC/AVIF, TIFF, a camera's raw file, PNG, WebP)\n",
       ""},
      // Today's other photo files list as the JPEG with the same EXIF block does, in a folder too.
      {"HEIC, DNG, PNG and WebP in a folder",
       [&] {
         fs::create_directories(dir_ / "album");
         fixture::WriteFile((dir_ / "album/a.HEIC").string(), fixture::Flatten(fixture::HeifWithExif(PhotoExif())).bytes);
         fixture::WriteFile((dir_ / "album/b.dng").string(), PhotoExif());
         fixture::WriteFile((dir_ / "album/c.png").string(), fixture::PngWithExif(PhotoExif()).bytes);
         fixture::WriteFile((dir_ / "album/d.webp").string(), fixture::WebpWithExif(PhotoExif()).bytes);
       },
       "--raw " + dir + "/album", "", 0, "",
       std::regex_replace(photoLines, std::regex("whole\\.jpg"), "a.HEIC") + "\n" +
           std::regex_replace(photoLines, std::regex("whole\\.jpg"), "b.dng") + "\n" +
           std::regex_replace(photoLines, std::regex("whole\\.jpg"), "c.png") + "\n" +
           std::regex_replace(photoLines, std::regex("whole\\.jpg"), "d.webp")},
      {"a HEIC without an Exif item",
       [&] { Write("none.heic", fixture::IsoBox("ftyp", {'h', 'e', 'i', 'c', 0, 0, 0, 0})); },
       "--raw " + dir + "/none.heic", "", 1, "kamvista-dump: " + dir + "/none.heic: a HEIF file without an EXIF block\n",
       ""},
      {"BigTIFF",
       [&] {
         fixture::Bytes big = PhotoExif();
         big[3] = 43;
         Write("big.tif", big);
       },
       "--raw " + dir + "/big.tif", "", 1,
       "kamvista-dump: " + dir +
           "/big.tif: a TIFF file whose EXIF block is laid out in a way not read (in pieces apart, in another "
           "file, or BigTIFF)\n",
       ""},
      {"truncated", [&] { Write("cut.jpg", cut); }, "--raw " + dir + "/cut.jpg", "", 1,
       "kamvista-dump: " + dir + "/cut.jpg: the file ends inside its EXIF segment; listed what arrived\n",
       std::regex_replace(cutLines, std::regex("a\\.jpg"), "cut.jpg")},
      {"unknown option", [] {}, "--bogus x.jpg", "", 2, "kamvista-dump: unknown option --bogus" + usage, ""},
      {"unknown short option", [] {}, "x.jpg -r", "", 2, "kamvista-dump: unknown option -r" + usage, ""},
      {"no path", [] {}, "", "", 2, "kamvista-dump: no PATH given" + usage, ""},
      {"no path after an option", [] {}, "--raw", "", 2, "kamvista-dump: no PATH given" + usage, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (fs::exists(dir_ / "album")) fs::permissions(dir_ / "album", fs::perms::owner_all);
    fs::remove_all(dir_ / "album");
    c.make();
    const ToolRun run = Dump(c.arguments, c.wrapper);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, c.out);
  }
}

TEST_F(DumpTool, HelpAndVersion) {
  for (const char* help : {"--help", "-h", "x.jpg --help"}) {
    SCOPED_TRACE(help);
    const ToolRun run = Dump(help);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("Usage: kamvista-dump [--raw] [--] PATH...\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("--version"), std::string::npos);
    EXPECT_EQ(run.err, "");
  }
  const ToolRun run = Dump("--version");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(std::regex_match(run.out, std::regex("kamvista-dump [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << run.out;
  EXPECT_EQ(run.err, "");

  // "--" ends the options: a file may be called "--raw".
  Write("--raw", Photo());
  const ToolRun named = Dump("-- '" + (dir_ / "--raw").string() + "'");
  EXPECT_EQ(named.status, 0) << named.err;
}

}  // namespace
