// A file's bytes read into memory of their own, which is not cleared first: every byte of it that is
// lent is one the read put there. For the file systems that read a file whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "cleaner/file_system.h"

namespace cleaner {

class ReadBytes final : public FileBytes {
 public:
  // Room for `capacity` bytes; null when there is not the memory.
  static std::unique_ptr<ReadBytes> Make(std::size_t capacity) {
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[capacity == 0 ? 1 : capacity]);
    if (!buffer) return nullptr;
    return std::unique_ptr<ReadBytes>(new ReadBytes(std::move(buffer), capacity));
  }

  std::uint8_t* buffer() { return buffer_.get(); }
  std::size_t capacity() const { return capacity_; }
  // The read put `size` bytes, at most the capacity, from the start.
  void Arrived(std::size_t size) { size_ = size; }

  const std::uint8_t* data() const override { return buffer_.get(); }
  std::size_t size() const override { return size_; }

 private:
  ReadBytes(std::unique_ptr<std::uint8_t[]> buffer, std::size_t capacity)
      : buffer_(std::move(buffer)), capacity_(capacity) {}

  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

}  // namespace cleaner
