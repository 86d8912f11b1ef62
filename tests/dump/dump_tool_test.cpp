// Runs the kamvista-dump program as a user would and checks what it prints and its exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "exif/exif_reader.h"
#include "tests/fixture/exif_builder.h"

namespace {

namespace fs = std::filesystem;
using fixture::Tiff;

struct ToolRun {
  int status;
  std::string out, err;
};

std::string Slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class DumpTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("kamvista_dump_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  ToolRun Dump(const std::string& arguments) const {
    const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
    const std::string command = std::string("'") + KAMVISTA_DUMP_EXE + "' " + arguments + " >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
  }

  std::string Write(const std::string& name, const fixture::Bytes& bytes) const {
    const fs::path path = dir_ / fs::u8path(name);
    fixture::WriteFile(path.string(), bytes);
    return path.string();
  }

  static fixture::Bytes Photo() {
    return fixture::JpegWithApp1(Tiff(fixture::ByteOrder::kMotorola)
                                     .Ifd0({fixture::Ascii(0x010E, "表紙の写真"), fixture::ExifPointer()})
                                     .ExifIfd({fixture::Short(0x9207, 5), fixture::Rational(0x829A, 1, 60)}));
  }

  fs::path dir_;
};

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
  EXPECT_NE(second.find(missing), std::string::npos);
  EXPECT_NE(second.find("cannot open"), std::string::npos);
}

TEST_F(DumpTool, FolderListsWhatTheFolderScanTakes) {
  for (const char* name : {"a.jpg", "b.JPG", "c.Jpg", "jpgnotes.txt", "f.txt", "photo.jpeg"})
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
  EXPECT_EQ(names, "a.jpg b.JPG jpgnotes.txt ");
  EXPECT_NE(run.out.find("\n\n"), std::string::npos) << "files are separated by an empty line";
}

TEST_F(DumpTool, Usage) {
  struct Case {
    std::string arguments;
    int status;
    bool usageOnStdout, usageOnStderr;
  };
  const Case cases[] = {
      {"", 2, false, true},
      {"--bogus x.jpg", 2, false, true},
      {"--help", 0, true, false},
      {"--raw", 2, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = Dump(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out.find("Usage: kamvista-dump") != std::string::npos, c.usageOnStdout);
    EXPECT_EQ(run.err.find("Usage: kamvista-dump") != std::string::npos, c.usageOnStderr);
  }
  // "--" ends the options: a file may be called "--raw".
  Write("--raw", Photo());
  const ToolRun run = Dump("-- '" + (dir_ / "--raw").string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
