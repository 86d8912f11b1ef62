#include "exif/file_byte_source.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <share.h>
#else
#include <unistd.h>
#endif

namespace {

// Reads go in whole steps: a read costs far more than the bytes it copies, and what a reader asks for
// next mostly follows what it has.
constexpr std::size_t kStep = 4096;

#ifdef _WIN32
int OpenForReading(const std::string& path) {
  return _sopen(path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYRW);
}
bool SizeOf(int descriptor, std::uint64_t& size) {
  struct _stati64 info;
  if (_fstati64(descriptor, &info) != 0) return false;
  size = static_cast<std::uint64_t>(info.st_size);
  return true;
}
bool SeekTo(int descriptor, std::uint64_t offset) {
  return _lseeki64(descriptor, static_cast<__int64>(offset), SEEK_SET) >= 0;
}
long ReadSome(int descriptor, std::uint8_t* into, std::size_t length) {
  return _read(descriptor, into, static_cast<unsigned>(std::min<std::size_t>(length, 1u << 30)));
}
void CloseDescriptor(int descriptor) { _close(descriptor); }
#else
int OpenForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }
bool SizeOf(int descriptor, std::uint64_t& size) {
  struct stat info;
  if (fstat(descriptor, &info) != 0) return false;
  size = static_cast<std::uint64_t>(info.st_size);
  return true;
}
bool SeekTo(int descriptor, std::uint64_t offset) {
  return ::lseek(descriptor, static_cast<off_t>(offset), SEEK_SET) >= 0;
}
long ReadSome(int descriptor, std::uint8_t* into, std::size_t length) {
  return static_cast<long>(::read(descriptor, into, length));
}
void CloseDescriptor(int descriptor) { ::close(descriptor); }
#endif

}  // namespace

std::mutex& FileOpenLock() {
  static std::mutex lock;
  return lock;
}

bool FileByteSource::Open(const std::string& path, std::size_t first) {
  Close();
  error_ = 0;
  opened_ = std::unique_lock<std::mutex>(FileOpenLock());
  const int descriptor = OpenForReading(path);
  if (descriptor < 0) {
    error_ = errno;
    opened_ = {};
    return false;
  }
  std::uint64_t size = 0;
  if (!SizeOf(descriptor, size)) {
    error_ = errno;
    CloseDescriptor(descriptor);
    opened_ = {};
    return false;
  }
  return Adopt(descriptor, size, first);
}

bool FileByteSource::Adopt(int descriptor, std::uint64_t size, std::size_t first) {
  CloseFile();
  descriptor_ = descriptor;
  size_ = size;
  start_ = 0;
  length_ = 0;
  position_ = 0;
  error_ = 0;
  if (!window_) {
    window_.reset(new (std::nothrow) std::uint8_t[capacity_]);
    if (!window_) {
      error_ = ENOMEM;
      return false;
    }
  }
  ReadTo(first);
  return error_ == 0;
}

void FileByteSource::Close() {
  CloseFile();
  if (opened_.owns_lock()) opened_.unlock();
}

void FileByteSource::CloseFile() {
  if (descriptor_ >= 0) CloseDescriptor(descriptor_);
  descriptor_ = -1;
  start_ = 0;
  length_ = 0;
  size_ = 0;
}

LentBytes FileByteSource::Fetch(std::uint64_t offset, std::size_t length) {
  if (offset >= size_ || !window_) return {};
  const std::uint64_t end = offset + std::min(length, capacity_);
  // A fetch the window can reach by reading on is read on to, gap and all: one read of a few
  // kilobytes more costs less than a seek and a read.
  if (offset < start_ || end - start_ > capacity_) {
    start_ = offset;
    length_ = 0;
  }
  if (end > start_ + length_) ReadTo(end);
  if (offset >= start_ + length_) return {};
  return {window_.get() + (offset - start_), static_cast<std::size_t>(start_ + length_ - offset)};
}

void FileByteSource::ReadTo(std::uint64_t end) {
  const std::uint64_t wanted = std::min<std::uint64_t>(end - start_, capacity_);
  const std::uint64_t stepped = std::min<std::uint64_t>((wanted + kStep - 1) / kStep * kStep, capacity_);
  const auto target = static_cast<std::size_t>(std::min<std::uint64_t>(stepped, size_ - start_));
  if (descriptor_ < 0 || error_ != 0 || length_ >= target) return;
  if (position_ != start_ + length_) {
    if (!SeekTo(descriptor_, start_ + length_)) {
      error_ = errno;
      return;
    }
    position_ = start_ + length_;
  }
  while (length_ < target) {
    const long got = ReadSome(descriptor_, window_.get() + length_, target - length_);
    if (got > 0) {
      length_ += static_cast<std::size_t>(got);
      position_ += static_cast<std::uint64_t>(got);
    } else if (got == 0) {
      size_ = start_ + length_;  // shorter than it said
      return;
    } else if (errno != EINTR) {
      error_ = errno;
      return;
    }
  }
}
