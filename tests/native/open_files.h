// Whether this process holds a file open, as the kernel lists its descriptors: a decoder that cannot
// stop must have let go of its file before it decodes, since the viewer reads the photo's table
// meanwhile with a reader that opens the file for itself alone.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "picture/pixel_target.h"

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

// Hands the decoder's ask for memory on to `inner`, noting whether the file was still held then.
class HoldingCheck final : public picture::PixelTarget {
 public:
  HoldingCheck(picture::PixelTarget& inner, std::string path) : inner_(inner), path_(std::move(path)) {}
  std::uint8_t* Allocate(int width, int height, std::size_t stride) override {
    asked = true;
    held = HeldOpen(path_);
    return inner_.Allocate(width, height, stride);
  }
  bool asked = false;
  bool held = false;

 private:
  picture::PixelTarget& inner_;
  std::string path_;
};

// The check itself sees a file held open, so that a decoder's pass is not the check's blindness.
inline void ExpectHeldOpenSeesAnOpenFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(HeldOpen(path));
  std::fclose(file);
  EXPECT_FALSE(HeldOpen(path));
}

}  // namespace nativetest
