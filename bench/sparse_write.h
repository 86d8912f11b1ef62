// A file of a real photo's size written as the few pieces a reader can look at, the rest left as
// holes: a folder of a thousand 25 MB raw files takes some megabytes of disk and is written in
// moments, and a hole reads as the zeros the filler would be.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "fixture/container_file.h"

namespace bench {

inline void WriteSparse(const std::string& path, const fixture::SparseFile& file) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  bool written = ::ftruncate(fd, static_cast<off_t>(file.size)) == 0;
  for (const auto& [at, bytes] : file.pieces) {
    if (!written) break;
    written =
        at + bytes.size() <= file.size && ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at)) ==
                                              static_cast<ssize_t>(bytes.size());
  }
  written = ::close(fd) == 0 && written;
  if (!written) throw std::runtime_error("cannot write " + path);
}

// The disk the file takes, its holes left out.
inline std::uint64_t BytesOnDisk(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.st_blocks) * 512;
}

}  // namespace bench
