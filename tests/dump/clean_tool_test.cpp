// Runs the kamvista-clean program as a user would: its usage line and exit statuses, the copy it writes
// and what it says, and the folder it leaves as it was when it refuses or fails.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "cleaner/clean_photo.h"
#include "fixture/located_photo.h"
#include "tests/dump/tool_run.h"

namespace {

namespace fs = std::filesystem;
using fixture::Bytes;

using tooltest::Slurp;
using tooltest::ToolRun;

class CleanTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("kamvista_clean_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "photos");
    photo_ = fixture::LocatedPhotoFile(fixture::LocatedPhoto());
    in_ = Write("photos/in.jpg", photo_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the tool in the photos folder, its output kept outside it.
  ToolRun Clean(const std::string& arguments) const {
    const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
    const std::string command = "cd '" + (dir_ / "photos").string() + "' && timeout 20 '" + KAMVISTA_CLEAN_EXE +
                                "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    EXPECT_NE(code, 124) << "kamvista-clean did not finish: " << arguments;
    return {code, Slurp(out), Slurp(err)};
  }

  std::string Write(const std::string& name, const Bytes& bytes) const {
    const fs::path path = dir_ / name;
    fixture::WriteFile(path.string(), bytes);
    return path.string();
  }

  std::set<std::string> Photos() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / "photos")) names.insert(entry.path().filename().string());
    return names;
  }

  Bytes Read(const std::string& name) const {
    const std::string text = Slurp(dir_ / "photos" / name);
    return Bytes(text.begin(), text.end());
  }

  static Bytes Expected(const Bytes& photo, cleaner::CleanMode mode) {
    Bytes cleaned;
    EXPECT_TRUE(cleaner::CleanPhotoBytes(photo.data(), photo.size(), mode, cleaned).ok);
    return cleaned;
  }

  fs::path dir_;
  Bytes photo_;
  std::string in_;
};

TEST_F(CleanTool, WrongUseIsOneLineAndStatusTwo) {
  const struct {
    const char* arguments;
    const char* fault;
  } cases[] = {
      {"", "neither --location nor --all given"},
      {"in.jpg out.jpg", "neither --location nor --all given"},
      {"--location in.jpg", "IN and OUT are both needed"},
      {"--all", "IN and OUT are both needed"},
      {"--location --all in.jpg out.jpg", "--location and --all exclude each other"},
      {"--location in.jpg out.jpg more.jpg", "more than IN and OUT given"},
      {"--location --forced in.jpg out.jpg", "unknown option --forced"},
      {"-x --all in.jpg out.jpg", "unknown option -x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = Clean(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, std::string("kamvista-clean: ") + c.fault + " (kamvista-clean --help shows the usage)\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Photos(), std::set<std::string>{"in.jpg"});
  }
  const ToolRun help = Clean("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: kamvista-clean (--location | --all) [--force] [--] IN OUT\n", 0), 0u);
  EXPECT_EQ(Clean("-h").out, help.out);
  const ToolRun version = Clean("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("kamvista-clean ", 0), 0u);
}

TEST_F(CleanTool, WritesTheCopySaysWhatWentAndLeavesTheOriginal) {
  const ToolRun location = Clean("--location in.jpg out.jpg");
  EXPECT_EQ(location.status, 0) << location.err;
  EXPECT_EQ(location.err, "");
  EXPECT_EQ(location.out,
            "removed the GPS IFD (14 entries) and its pointer\n"
            "removed 7 exif:GPS properties from the XMP packet, padding it to its length\n");
  EXPECT_EQ(Read("out.jpg"), Expected(photo_, cleaner::CleanMode::kLocation));
  EXPECT_EQ(Read("in.jpg"), photo_);

  // Options after the paths, and -- before a name that begins with -.
  fs::rename(dir_ / "photos" / "in.jpg", dir_ / "photos" / "-in.jpg");
  const ToolRun all = Clean("-- -in.jpg ../all.jpg --all");
  EXPECT_EQ(all.status, 2) << "after --, --all is a path";
  const ToolRun allForced = Clean("--all --force -- -in.jpg out.jpg");
  EXPECT_EQ(allForced.status, 0) << allForced.err;
  EXPECT_EQ(allForced.out, "removed the EXIF block\nremoved the XMP packet (1 segment)\nremoved the IPTC block (APP13)\n"
                           "removed 1 comment\n");
  EXPECT_EQ(Read("out.jpg"), Expected(photo_, cleaner::CleanMode::kAll));
  EXPECT_EQ(Photos(), (std::set<std::string>{"-in.jpg", "out.jpg"}));
}

TEST_F(CleanTool, FailsWithWhyAndLeavesNothingBehind) {
  fs::create_hard_link(dir_ / "photos" / "in.jpg", dir_ / "photos" / "same.jpg");
  Write("photos/taken.jpg", {'o', 'l', 'd'});
  Write("photos/photo.tif", fixture::Tiff().Ifd0({fixture::Short(0x0112, 6)}).Build());
  const std::set<std::string> before = Photos();
  const struct {
    const char* arguments;
    std::string message;
  } cases[] = {
      {"--location in.jpg same.jpg", "same.jpg: names the original itself; the original is never written"},
      {"--all --force in.jpg ../photos/in.jpg",
       "../photos/in.jpg: names the original itself; the original is never written"},
      {"--location in.jpg taken.jpg", "taken.jpg: exists already (--force replaces it)"},
      {"--location in.jpg gone/out.jpg", "gone: cannot write a file there: No such file or directory"},
      {"--location in.jpg /proc/out.jpg", "/proc: cannot write a file there: "},
      {"--all photo.tif out.jpg", "photo.tif: a TIFF file: only JPEG, PNG and WebP photos are cleaned"},
      {"--all none.jpg out.jpg", "none.jpg: No such file or directory"},
      {"--all . out.jpg", ".: is a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = Clean(c.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("kamvista-clean: " + c.message, 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line";
    EXPECT_EQ(Photos(), before);
    EXPECT_EQ(Read("in.jpg"), photo_);
    EXPECT_EQ(Read("taken.jpg"), (Bytes{'o', 'l', 'd'}));
  }
}

}  // namespace
