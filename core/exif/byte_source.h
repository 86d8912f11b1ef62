// Where a reader's bytes come from: a file's bytes fetched by offset, bounded by the file. A locator
// looks for the EXIF block through it and the TIFF walker reads the block it found; neither knows
// whether the file is in memory or read as they look.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes a source lends: `length` of them at `data`.
struct LentBytes {
  const std::uint8_t* data = nullptr;
  std::size_t length = 0;
};

class ByteSource {
 public:
  // The file's length as far as is known: a fetch that finds the file shorter lowers it.
  virtual std::uint64_t Size() const = 0;
  // Lends the bytes from `offset` on: at least `length` of them, fewer only at the file's end, when
  // reading fails or past the most the source lends at once; more when it holds more at no cost.
  // They stay where they are until the next Fetch.
  virtual LentBytes Fetch(std::uint64_t offset, std::size_t length) = 0;

 protected:
  ~ByteSource() = default;
};

// A file that is in memory whole: every fetch lends the rest of it.
class MemorySource final : public ByteSource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint64_t Size() const override { return size_; }
  LentBytes Fetch(std::uint64_t offset, std::size_t) override {
    if (offset >= size_) return {};
    return {data_ + offset, size_ - static_cast<std::size_t>(offset)};
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};
