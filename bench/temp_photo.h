// A photo written to a temporary file for the length of a benchmark run, removed at the end.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "fixture/exif_builder.h"

class TempPhoto {
 public:
  // `stem` names the file (a random part and ".jpg" follow) so that leftovers say whose they are.
  TempPhoto(const fixture::Bytes& bytes, const std::string& stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX.jpg")).string();
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) throw std::runtime_error("cannot create a temporary file");
    ::close(fd);
    path_ = pattern;
    fixture::WriteFile(path_, bytes);
  }
  ~TempPhoto() { std::remove(path_.c_str()); }
  TempPhoto(const TempPhoto&) = delete;
  TempPhoto& operator=(const TempPhoto&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
