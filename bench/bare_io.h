// The benchmarks' baseline for reading a photo: open it, read the bytes a reader needs of it, close
// it. Nothing else, so that a reader's cost shows against it. For a JPEG that is its first 64 KiB
// (the most an EXIF segment can hold); for other containers, the ranges a reader asked for
// (asked_ranges.h), in as few reads as bring them.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

struct FileRange {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

inline std::uint64_t TotalLength(const std::vector<FileRange>& ranges) {
  std::uint64_t total = 0;
  for (const FileRange& range : ranges) total += range.length;
  return total;
}

// The reads that bring the bytes of `asked` (in file order, apart) at the least cost: ranges less
// than a page apart are read as one, gap and all, since a read call costs more than copying a page.
// A locator asks for many fields a few bytes apart (an ISO box's headers), which no program would
// read one call each.
inline std::vector<FileRange> BareReads(const std::vector<FileRange>& asked) {
  constexpr std::uint64_t kPage = 4096;
  std::vector<FileRange> reads;
  for (const FileRange& range : asked) {
    if (!reads.empty() && range.offset - (reads.back().offset + reads.back().length) < kPage) {
      reads.back().length = range.offset + range.length - reads.back().offset;
    } else {
      reads.push_back(range);
    }
  }
  return reads;
}

// Reads each of `ranges` of the file at `path` into `buffer`, which holds the longest; false when it
// can't be opened or a range is not all there.
inline bool BareReadRanges(const std::string& path, const std::vector<FileRange>& ranges,
                           std::uint8_t* buffer) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool whole = true;
  for (const FileRange& range : ranges) {
    std::uint64_t done = 0;
    while (done < range.length) {
      const ssize_t got = ::pread(fd, buffer + done, static_cast<std::size_t>(range.length - done),
                                  static_cast<off_t>(range.offset + done));
      if (got <= 0) break;
      done += static_cast<std::uint64_t>(got);
    }
    whole = whole && done == range.length;
  }
  ::close(fd);
  return whole;
}

}  // namespace bench
