// The cleaner's safe write: a copy is written next to OUT, read back, checked and renamed into place,
// and every refusal or failure on the way leaves neither OUT nor a temporary file, and the original as
// it was. A file system that fails on request stands for a full disk, a vanished folder, a rename that
// does not happen; the POSIX one for other spellings of the original and folders that take no file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "cleaner/clean_photo.h"
#include "fixture/located_photo.h"
#include "tests/native/temp_path.h"
#include "tools/posix_file_system.h"

namespace {

namespace fs = std::filesystem;
using cleaner::CleanMode;
using cleaner::CleanResult;
using fixture::Bytes;

// Picks the single step at which FakeFileSystem misbehaves. A test sets it before calling
// CleanPhotoFile, and the method concerned looks at it when it is called; kNone lets all steps
// succeed.
enum class Fault {
  kNone,
  kShortWrite,      // the disk fills up half-way through the copy
  kFullAtFlush,     // the last blocks do not reach the disk
  kNoFolder,        // OUT's folder vanished, or takes no new file
  kRenameFails,     // the copy cannot be put in place
  kReadBackDiffers, // the disk gives back other bytes than were written
  kOutAppears,      // another program writes OUT while the copy is made
};

// Files in memory, with other spellings of a path mapped to the path, which fail as asked.
class FakeFileSystem final : public cleaner::FileSystem {
 public:
  // The whole disk, keyed by resolved path. Folders have no entry, so a missing one has to be
  // played by kNoFolder. Tests compare this map as a whole, which is how a forgotten temporary
  // file is noticed.
  std::map<std::string, Bytes> files;
  // From another spelling to the key used in files. Spelled looks up once and does not follow
  // chains, so a value must itself be the key.
  std::map<std::string, std::string> spellings;
  Fault fault = Fault::kNone;

  std::unique_ptr<cleaner::FileBytes> ReadWhole(const std::string& path, std::string& why) override {
    const auto file = files.find(Spelled(path));
    if (file == files.end()) {
      why = "No such file or directory";
      return nullptr;
    }
    Bytes bytes = file->second;
    // Only a path handed out by CreateTemporary is spoiled, so the original still reads true. One
    // bit of the middle byte flips and the size stays the same, so comparing sizes would not find
    // it. The test for empty keeps the index within the vector.
    if (fault == Fault::kReadBackDiffers && temporaries_.count(path) && !bytes.empty()) bytes[bytes.size() / 2] ^= 0x20;
    return std::make_unique<cleaner::BufferedBytes>(std::move(bytes));
  }
  bool Identify(const std::string& path, cleaner::FileIdentity& identity) override {
    const auto file = files.find(Spelled(path));
    if (file == files.end()) return false;
    identity.volume = 7;
    // The hash is taken from the resolved key, not from the path asked for, so photos/in.jpg and
    // photos/../photos/in.jpg get the same identity. The volume is constant because there is one
    // disk.
    identity.file = std::hash<std::string>()(file->first);
    return true;
  }
  bool Exists(const std::string& path) override { return files.count(Spelled(path)) > 0; }
  std::string FolderOf(const std::string& path) override {
    const std::size_t slash = path.rfind('/');
    // "photos/out.jpg" gives "photos"; a bare "out.jpg" gives ".", the current folder.
    return slash == std::string::npos ? "." : path.substr(0, slash);
  }
  std::unique_ptr<cleaner::WritableFile> CreateTemporary(const std::string& folder, std::string& path,
                                                         std::string& why) override {
    if (fault == Fault::kNoFolder) {
      why = "No such file or directory";
      return nullptr;
    }
    // The set of temporaries never shrinks, so its size gives a fresh number even after an earlier
    // file was renamed or removed: photos/.tmp0, then photos/.tmp1.
    path = folder + "/.tmp" + std::to_string(temporaries_.size());
    temporaries_.insert(path);
    // The subscript alone creates an empty entry. The temporary file is on the disk from here on,
    // before a byte is written, and shows up in the tests' comparison if nobody removes it.
    files[path];
    return std::make_unique<File>(*this, path);
  }
  bool Rename(const std::string& from, const std::string& to, bool replace, std::string& why) override {
    // OUT turns up at the last moment, after anything the caller could have asked through Exists,
    // so the replace flag given to the rename is all that protects it.
    if (fault == Fault::kOutAppears) files[to] = {'o', 't', 'h', 'e', 'r'};
    // Both failures return before the map is touched, so the temporary file stays under its own
    // name and the caller has to remove it.
    if (fault == Fault::kRenameFails || (!replace && files.count(to))) {
      why = fault == Fault::kRenameFails ? "Input/output error" : "File exists";
      return false;
    }
    files[to] = files[from];
    files.erase(from);
    return true;
  }
  bool Remove(const std::string& path) override { return files.erase(path) > 0; }

 private:
  // Writes go straight into the owner's map under the temporary path, with no buffer of its own.
  // It holds a reference to the file system and so must not outlive it.
  class File final : public cleaner::WritableFile {
   public:
    File(FakeFileSystem& system, std::string path) : system_(system), path_(std::move(path)) {}
    bool Write(const std::uint8_t* bytes, std::size_t size, std::string& why) override {
      Bytes& file = system_.files[path_];
      if (system_.fault == Fault::kShortWrite) {
        // Half of the bytes arrive before the failure, say 50 of 100, so a partly filled temporary
        // file is left for the caller to clear away.
        file.insert(file.end(), bytes, bytes + size / 2);
        why = "No space left on device";
        return false;
      }
      file.insert(file.end(), bytes, bytes + size);
      return true;
    }
    bool FlushAndClose(std::string& why) override {
      // The bytes are already in the map by now; just the report is bad. A caller that ignored
      // this result would go on to rename a copy that a real disk may not hold.
      if (system_.fault != Fault::kFullAtFlush) return true;
      why = "No space left on device";
      return false;
    }

   private:
    FakeFileSystem& system_;
    std::string path_;
  };

  // A path without another spelling comes back unchanged, so plain paths need no entry.
  std::string Spelled(const std::string& path) const {
    const auto spelling = spellings.find(path);
    return spelling == spellings.end() ? path : spelling->second;
  }
  // Paths handed out so far, kept after a rename or removal. ReadWhole uses them to tell the copy
  // from the original, CreateTemporary to number the next file.
  std::set<std::string> temporaries_;
};

// Built on the first call and kept for the whole run, so the tests share one photo and may hold on
// to the reference.
const Bytes& Original() {
  static const Bytes photo = fixture::LocatedPhotoFile(fixture::LocatedPhoto());
  return photo;
}

TEST(CleanPhotoFile, WritesTheCheckedCopyAndNothingElse) {
  for (const CleanMode mode : {CleanMode::kLocation, CleanMode::kAll}) {
    FakeFileSystem system;
    system.files["photos/in.jpg"] = Original();
    const CleanResult result = cleaner::CleanPhotoFile("photos/in.jpg", "photos/out.jpg", mode, false, system);
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_FALSE(result.notes.empty());
    Bytes expected;
    ASSERT_TRUE(cleaner::CleanPhotoBytes(Original().data(), Original().size(), mode, expected).ok);
    // Comparing the whole map checks three things at once: the original is unchanged, OUT holds
    // what CleanPhotoBytes makes in the same mode, and no temporary file remains.
    EXPECT_EQ(system.files, (std::map<std::string, Bytes>{{"photos/in.jpg", Original()}, {"photos/out.jpg", expected}}));
  }
}

TEST(CleanPhotoFile, EveryFailureLeavesTheFolderAsItWas) {
  struct Case {
    const char* name;
    Fault fault;
    std::string out;
    // Puts a file with the bytes "old" at out before the run, to be refused and left alone.
    bool outExists;
    bool force;
    // Compared in full with the result's reason. Its beginning also decides which IN is asked for,
    // so the case of a missing original needs no field of its own.
    std::string reason;
  };
  // The two cases where OUT is IN set force, so that the refusal cannot come from the plain
  // "exists already" check: even --force must not reach the original.
  const Case cases[] = {
      {"a short write", Fault::kShortWrite, "photos/out.jpg", false, false,
       "photos/out.jpg: cannot write the copy: No space left on device"},
      {"a full disk at the flush", Fault::kFullAtFlush, "photos/out.jpg", false, false,
       "photos/out.jpg: cannot write the copy: No space left on device"},
      {"a vanished folder", Fault::kNoFolder, "gone/out.jpg", false, false,
       "gone: cannot write a file there: No such file or directory"},
      {"a failing rename", Fault::kRenameFails, "photos/out.jpg", false, false,
       "photos/out.jpg: cannot put the copy in place: Input/output error"},
      {"another copy read back", Fault::kReadBackDiffers, "photos/out.jpg", false, false,
       "photos/out.jpg: the copy read back is not what was written"},
      {"OUT written meanwhile", Fault::kOutAppears, "photos/out.jpg", false, false,
       "photos/out.jpg: cannot put the copy in place: File exists"},
      {"OUT exists", Fault::kNone, "photos/out.jpg", true, false,
       "photos/out.jpg: exists already (--force replaces it)"},
      {"OUT is IN", Fault::kNone, "photos/in.jpg", false, true,
       "photos/in.jpg: names the original itself; the original is never written"},
      {"OUT is IN spelled otherwise", Fault::kNone, "photos/../photos/in.jpg", false, true,
       "photos/../photos/in.jpg: names the original itself; the original is never written"},
      {"IN missing", Fault::kNone, "photos/out.jpg", false, false, "photos/none.jpg: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem system;
    system.fault = c.fault;
    system.files["photos/in.jpg"] = Original();
    system.spellings["photos/../photos/in.jpg"] = "photos/in.jpg";
    if (c.outExists) system.files[c.out] = {'o', 'l', 'd'};
    // Taken once the original and any old OUT are in place, so it is the exact state a failed run
    // has to leave behind.
    const std::map<std::string, Bytes> before = system.files;
    // rfind with position 0 tests for a prefix.
    const std::string in = c.reason.rfind("photos/none.jpg", 0) == 0 ? "photos/none.jpg" : "photos/in.jpg";
    const CleanResult result = cleaner::CleanPhotoFile(in, c.out, CleanMode::kLocation, c.force, system);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason, c.reason);
    std::map<std::string, Bytes> expected = before;
    // Here the folder does change, but by the other program's hand: its file must survive with its
    // own bytes, neither replaced by the copy nor removed during the tidying up.
    if (c.fault == Fault::kOutAppears) expected[c.out] = {'o', 't', 'h', 'e', 'r'};
    EXPECT_EQ(system.files, expected);
  }
}

TEST(CleanPhotoFile, ForceReplacesAnExistingCopy) {
  FakeFileSystem system;
  system.files["in.jpg"] = Original();
  system.files["out.jpg"] = {'o', 'l', 'd'};
  const CleanResult result = cleaner::CleanPhotoFile("in.jpg", "out.jpg", CleanMode::kAll, true, system);
  ASSERT_TRUE(result.ok) << result.reason;
  // IN and OUT and nothing more, so the temporary file was moved and not copied.
  EXPECT_EQ(system.files.size(), 2u);
  EXPECT_EQ(system.files["in.jpg"], Original());
  EXPECT_NE(system.files["out.jpg"], (Bytes{'o', 'l', 'd'}));
}

// On a real file system: the same file by another name, and folders that take no new file.
class PosixCleanFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(nativetest::TempPath("clean"));
    // Clears what a run that was broken off before TearDown may have left; otherwise old names
    // would appear in Names().
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "sub");
    in_ = (dir_ / "in.jpg").string();
    fixture::WriteFile(in_, Original());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Walks the subfolders too and lists folders as well as files, relative to dir_. A temporary
  // file left in sub would therefore appear as "sub/" and its name.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) names.insert(fs::relative(entry.path(), dir_).string());
    return names;
  }
  Bytes Read(const std::string& path) const {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string text = bytes.str();
    return Bytes(text.begin(), text.end());
  }

  fs::path dir_;
  std::string in_;
  cleaner::PosixFileSystem system_;
};

// A hard link and a symbolic link have paths that no tidying of ".." or "." turns into the
// original's, so comparing spellings is not enough. Force is on, so that the existence of OUT is
// not what stops the write.
TEST_F(PosixCleanFile, RefusesTheOriginalUnderAnyName) {
  fs::create_hard_link(in_, dir_ / "hard.jpg");
  fs::create_symlink(in_, dir_ / "link.jpg");
  // Taken after the links are made, since they belong to the expected listing.
  const std::set<std::string> before = Names();
  for (const std::string& out : {(dir_ / "hard.jpg").string(), (dir_ / "link.jpg").string(),
                                 (dir_ / "sub" / ".." / "in.jpg").string(), (dir_ / "." / "in.jpg").string()}) {
    SCOPED_TRACE(out);
    const CleanResult result = cleaner::CleanPhotoFile(in_, out, CleanMode::kLocation, true, system_);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason, out + ": names the original itself; the original is never written");
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(Read(in_), Original());
  }
}

TEST_F(PosixCleanFile, LeavesNothingWhereItCannotWrite) {
  struct Case {
    const char* name;
    std::string out;
    std::string reason;
  };
  // /proc takes no new file, whoever asks (the tests run as root in CI, where a folder's permissions
  // stop nobody).
  const Case cases[] = {
      {"a folder that is not there", (dir_ / "gone" / "out.jpg").string(),
       (dir_ / "gone").string() + ": cannot write a file there: No such file or directory"},
      {"a folder that takes no file", "/proc/kamvista-clean-out.jpg", "/proc: cannot write a file there: "},
      {"OUT is a folder", (dir_ / "sub").string(), (dir_ / "sub").string() + ": exists already (--force replaces it)"},
  };
  const std::set<std::string> before = Names();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CleanResult result = cleaner::CleanPhotoFile(in_, c.out, CleanMode::kAll, false, system_);
    EXPECT_FALSE(result.ok);
    // Compares just as much as the case spells out. For /proc the expected text stops before the
    // system's own message, which is left open; the full reason is printed if the comparison
    // fails.
    EXPECT_EQ(result.reason.substr(0, c.reason.size()), c.reason) << result.reason;
    EXPECT_EQ(Names(), before);
    EXPECT_FALSE(fs::exists("/proc/kamvista-clean-out.jpg"));
  }
  // Forced over a folder: the rename fails, and the temporary file goes again.
  const CleanResult forced = cleaner::CleanPhotoFile(in_, (dir_ / "sub").string(), CleanMode::kAll, true, system_);
  EXPECT_FALSE(forced.ok);
  EXPECT_EQ(Names(), before);
}

TEST_F(PosixCleanFile, WritesBesideTheOriginalWithTheUsualPermissions) {
  const std::string out = (dir_ / "sub" / "out.jpg").string();
  const CleanResult result = cleaner::CleanPhotoFile(in_, out, CleanMode::kLocation, false, system_);
  ASSERT_TRUE(result.ok) << result.reason;
  EXPECT_EQ(Names(), (std::set<std::string>{"in.jpg", "sub", "sub/out.jpg"}));
  EXPECT_EQ(Read(in_), Original());
  Bytes expected;
  cleaner::CleanPhotoBytes(Original().data(), Original().size(), CleanMode::kLocation, expected);
  EXPECT_EQ(Read(out), expected);
  struct stat info;
  ASSERT_EQ(stat(out.c_str(), &info), 0);
  // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the copy must have 0666 & ~022 = 0644, the rights of an ordinarily created file rather
  // than the tighter 0600 usual for temporary ones.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
  // A second time OUT exists, and is refused unless forced.
  EXPECT_FALSE(cleaner::CleanPhotoFile(in_, out, CleanMode::kLocation, false, system_).ok);
  EXPECT_TRUE(cleaner::CleanPhotoFile(in_, out, CleanMode::kAll, true, system_).ok);
  EXPECT_EQ(Names(), (std::set<std::string>{"in.jpg", "sub", "sub/out.jpg"}));
}

}  // namespace
