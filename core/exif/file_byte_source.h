// A file read only as far as a reader looks at it: one window of its bytes in memory, grown forward in
// whole steps while the fetches follow one another, and moved where a fetch looks beyond its reach. A
// read is one open and the few reads the listing needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "exif/byte_source.h"

// Held by whatever in this process has a photo's file open for a moment on one thread while another
// may open it: this source from Open to Close (it opens without sharing, so that it fails while any
// other open stands), and the decoders that read a file whole before they decode on a thread of
// their own. Neither then finds the other's open in its way; each waits at most for one read.
std::mutex& FileOpenLock();

class FileByteSource final : public ByteSource {
 public:
  // `window`: the most the source lends at once, allocated at the first open and kept.
  explicit FileByteSource(std::size_t window) : capacity_(window) {}
  ~FileByteSource() { Close(); }
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;

  // Opens the file at `path` for reading (on Windows without sharing, so that a photo another
  // program is writing is not read half-written) and reads its first `first` bytes. False when it
  // cannot be opened or the window cannot be made; error() says why.
  bool Open(const std::string& path, std::size_t first);
  // The same on `descriptor`, open for reading on a regular file of `size` bytes, which the source
  // closes.
  bool Adopt(int descriptor, std::uint64_t size, std::size_t first);
  // Closes the file; nothing is lent until the next open.
  void Close();

  // The errno of the open or read that failed, ENOMEM when the window could not be made; 0 when
  // nothing failed since the last open.
  int error() const { return error_; }

  std::uint64_t Size() const override { return size_; }
  LentBytes Fetch(std::uint64_t offset, std::size_t length) override;

 private:
  // Closes the descriptor, keeping FileOpenLock as it is.
  void CloseFile();
  // Reads on until the window reaches `end` in the file (less at its end, or when reading fails).
  void ReadTo(std::uint64_t end);

  int descriptor_ = -1;
  std::unique_lock<std::mutex> opened_;  // FileOpenLock, from Open to Close
  std::size_t capacity_;
  // Never filled beforehand: a page of it costs only when a read reaches it, and touching fresh pages
  // is a large part of what a listing costs beside its reads.
  std::unique_ptr<std::uint8_t[]> window_;
  std::uint64_t start_ = 0;     // where the window begins in the file
  std::size_t length_ = 0;      // the bytes it holds
  std::uint64_t position_ = 0;  // where the descriptor's next read begins
  std::uint64_t size_ = 0;
  int error_ = 0;
};
