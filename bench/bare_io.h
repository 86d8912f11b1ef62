// The benchmarks' baseline for reading a photo: open it, read its first 64 KiB (the most an EXIF
// segment can hold), close it. Nothing else, so that a reader's cost shows against it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {

constexpr std::size_t kHeadRead = 64 * 1024;

// Reads the head of the file at `path` into `buffer` (kHeadRead bytes); false when it can't be opened.
inline bool BareRead(const std::string& path, std::uint8_t* buffer) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < kHeadRead) {
    const ssize_t got = ::read(fd, buffer + done, kHeadRead - done);
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  return true;
}

}  // namespace bench
