// A file read as far as it is looked at: whatever is fetched, in whatever order, the bytes lent are the
// file's own, as many as were asked for (fewer only at the file's end), never any past its end.
#include "exif/file_byte_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "fixture/exif_builder.h"
#include "tests/native/temp_path.h"

namespace {

constexpr std::size_t kWindow = 65541;

class FileByteSourceTest : public ::testing::Test {
 protected:
  // Writes `size` bytes of a pattern to the test's file and opens it, `first` of them read at once.
  void OpenPattern(std::size_t size, std::size_t first) {
    file_.resize(size);
    for (std::size_t i = 0; i < size; ++i) file_[i] = static_cast<std::uint8_t>(i * 131 + i / 251);
    fixture::WriteFile(path_, file_);
    ASSERT_TRUE(source_.Open(path_, first));
    EXPECT_EQ(source_.Size(), size);
  }
  void TearDown() override { std::remove(path_.c_str()); }

  const std::string path_ = nativetest::TempPath("byte_source.bin");
  fixture::Bytes file_;
  FileByteSource source_{kWindow};
};

TEST_F(FileByteSourceTest, LendsTheFilesOwnBytesWhereverTheFetchesGo) {
  OpenPattern(300000, 8192);
  std::mt19937 random(22);
  std::uint64_t last = 0;
  for (int i = 0; i < 3000; ++i) {
    // Mostly short looks near the last one, as a reader makes them; now and then a jump or a long one.
    const std::uint64_t offset = random() % 4 == 0 ? random() % (file_.size() + 100) : last + random() % 5000;
    const std::size_t length = random() % 8 == 0 ? random() % 80000 : random() % 64;
    last = offset;
    SCOPED_TRACE(std::to_string(offset) + " + " + std::to_string(length));
    const LentBytes lent = source_.Fetch(offset, length);
    if (offset >= file_.size()) {
      EXPECT_EQ(lent.length, 0u);
      continue;
    }
    const std::size_t wanted = std::min<std::size_t>({length, kWindow, file_.size() - offset});
    ASSERT_GE(lent.length, wanted);
    ASSERT_LE(offset + lent.length, file_.size());
    ASSERT_TRUE(std::equal(lent.data, lent.data + lent.length, file_.begin() + static_cast<long>(offset)));
  }
  EXPECT_EQ(source_.error(), 0);
}

// While the file is open no decoder on another thread opens one (FileOpenLock): the source opens it
// for itself alone, which any other open would make fail. Closed, a failed open and the source's end
// all let the lock go.
TEST_F(FileByteSourceTest, AnOpenFileHoldsTheOpenLockUntilItIsClosed) {
  const auto lockedElsewhere = [] {
    bool taken = false;
    std::thread other([&] {
      taken = FileOpenLock().try_lock();
      if (taken) FileOpenLock().unlock();
    });
    other.join();
    return !taken;
  };
  OpenPattern(5000, 100);
  EXPECT_TRUE(lockedElsewhere());
  source_.Close();
  EXPECT_FALSE(lockedElsewhere());
  EXPECT_FALSE(source_.Open(path_ + ".missing", 100));
  EXPECT_FALSE(lockedElsewhere());
  {
    FileByteSource another(kWindow);
    ASSERT_TRUE(another.Open(path_, 100));
    EXPECT_TRUE(lockedElsewhere());
  }
  EXPECT_FALSE(lockedElsewhere());
}

TEST_F(FileByteSourceTest, AFileShorterThanItWasEndsWhereItEnds) {
  OpenPattern(50000, 4096);
  ASSERT_EQ(::truncate(path_.c_str(), 10000), 0);
  const LentBytes lent = source_.Fetch(9000, 5000);
  EXPECT_EQ(lent.length, 1000u) << "what the file still holds";
  EXPECT_EQ(source_.Size(), 10000u);
  EXPECT_EQ(source_.Fetch(20000, 10).length, 0u);

  std::remove(path_.c_str());
  EXPECT_FALSE(source_.Open(path_, 4096));
  EXPECT_EQ(source_.error(), ENOENT);
  EXPECT_EQ(source_.Fetch(0, 1).length, 0u) << "nothing is lent from a file that did not open";
}

}  // namespace
