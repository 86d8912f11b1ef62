// A read that runs out of memory part-way keeps nothing: not the lines it had written, and not the
// earlier photo's lines it was overwriting. Every allocation of the read is made to fail in turn.
// This program replaces the global allocation functions, so it runs on its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "tests/native/exif_test_util.h"
#include "tests/native/temp_path.h"

namespace {

// Allocations left before the next one fails; negative: none fails.
long g_allocationsLeft = -1;
bool g_failed = false;

void* Allocate(std::size_t size) {
  if (g_allocationsLeft == 0) {
    g_failed = true;
    return nullptr;
  }
  if (g_allocationsLeft > 0) --g_allocationsLeft;
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using fixture::Entry;
using fixture::Tiff;

// With a text in UTF-8 of `lacking` characters code page 932 lacks, each noted where its "?" stands.
fixture::Bytes Photo(char fill, std::size_t entries, std::size_t textLength, std::uint32_t thumbnail,
                     std::size_t lacking) {
  std::vector<Entry> ifd0;
  for (std::size_t i = 0; i < entries; ++i)
    ifd0.push_back(fixture::Ascii(static_cast<std::uint16_t>(0xC000 + i), std::string(textLength, fill)));
  std::string emoji;
  for (std::size_t i = 0; i < lacking; ++i) emoji += u8"🌸";
  ifd0.push_back(fixture::Utf8(static_cast<std::uint16_t>(0xC000 + entries), emoji));
  return fixture::JpegWithApp1(Tiff()
                                   .Ifd0(ifd0)
                                   .Ifd1({fixture::ThumbnailOffset(), fixture::ThumbnailLength(thumbnail)})
                                   .Thumbnail(fixture::FakeJpeg(thumbnail)));
}

TEST(ReaderOutOfMemory, AReadCutShortKeepsNothing) {
  const fixture::Bytes before = Photo('a', 5, 20, 100, 1);
  const fixture::Bytes photo = Photo('b', 60, 300, 200, 40);
  CExifReader expected;
  ASSERT_TRUE(testutil::ReadJpeg(expected, photo));
  ASSERT_EQ(expected.m_substitutions.size(), 40u);

  int failures = 0;
  for (long allowed = 0;; ++allowed) {
    SCOPED_TRACE(allowed);
    CExifReader reader;
    ASSERT_TRUE(testutil::ReadJpeg(reader, before));
    std::string path = "C:\\DCIM\\IMG_0001.JPG";
    g_failed = false;
    g_allocationsLeft = allowed;
    bool ok = false;
    try {
      ok = reader.ReadBytes(photo.data(), photo.size(), std::move(path));
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << "the failure left the reader";
    }
    g_allocationsLeft = -1;
    if (!g_failed) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(reader.m_lines, expected.m_lines);
      EXPECT_EQ(reader.m_substitutions, expected.m_substitutions);
      break;
    }
    ++failures;
    EXPECT_FALSE(ok);
    EXPECT_EQ(reader.m_failure, ExifReadFailure::kOutOfMemory);
    EXPECT_TRUE(reader.m_lines.empty());
    EXPECT_TRUE(reader.m_substitutions.empty()) << "none of this read's, nor of the photo before";
    EXPECT_EQ(reader.m_thumbnailLength, 0);
    EXPECT_EQ(reader.m_imageWidth, 0);
  }
  EXPECT_GT(failures, 10) << "the read should have allocated for its longer lines and its substitutions";

  // The file read's own buffer.
  const std::string file = nativetest::TempPath("out_of_memory.jpg");
  fixture::WriteFile(file, photo);
  CExifReader reader;
  ASSERT_TRUE(testutil::ReadJpeg(reader, before));
  std::string path = file;
  g_failed = false;
  g_allocationsLeft = 0;
  const bool ok = reader.Read(std::move(path));
  g_allocationsLeft = -1;
  EXPECT_TRUE(g_failed);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(reader.m_lines.empty());
  EXPECT_EQ(reader.m_failure, ExifReadFailure::kOutOfMemory);
  std::remove(file.c_str());
}

}  // namespace
