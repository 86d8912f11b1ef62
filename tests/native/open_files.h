// Whether this process holds a file open, as the kernel lists its descriptors: a decoder that cannot
// stop must have let go of its file before it decodes, since the viewer reads the photo's table
// meanwhile with a reader that opens the file for itself alone.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace nativetest {

inline bool HeldOpen(const std::string& path) {
  std::error_code error;
  const std::filesystem::path wanted = std::filesystem::canonical(path, error);
  if (error) return false;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code unreadable;
    if (std::filesystem::read_symlink(entry.path(), unreadable) == wanted && !unreadable) return true;
  }
  return false;
}

// The check itself sees a file held open, so that a decoder's pass is not the check's blindness.
inline void ExpectHeldOpenSeesAnOpenFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(HeldOpen(path));
  std::fclose(file);
  EXPECT_FALSE(HeldOpen(path));
}

}  // namespace nativetest
