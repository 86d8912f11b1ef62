// Shared helpers for the locators' tests: a locator run on a file in memory, on a source that lends
// only what it is asked for, and on a sparse source that records any fetch past the file's end; the
// three must agree.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "exif/byte_source.h"
#include "exif/exif_location.h"
#include "exif/locator_note.h"
#include "fixture/container_file.h"
#include "fixture/exif_builder.h"
#include "fixture/sparing_source.h"
#include "fixture/sparse_source.h"

namespace locatortest {

using Locator = std::function<ExifLocation(ByteSource&, LocatorNote*)>;

struct Located {
  ExifLocation location;
  LocatorNote note;

  bool found() const { return location.failure == ExifReadFailure::kNone; }
  bool operator==(const Located& o) const {
    return location.failure == o.location.failure && location.tiffOffset == o.location.tiffOffset &&
           location.tiffLength == o.location.tiffLength && location.blockEnd == o.location.blockEnd &&
           note.fault == o.note.fault && note.tiffMagic == o.note.tiffMagic;
  }
};

// Each fetch a reader made of another source, as it asked it; what that source lends is lent.
class RecordingSource final : public ByteSource {
 public:
  struct Asked {
    std::uint64_t offset;
    std::size_t length;
  };

  explicit RecordingSource(ByteSource& inner) : inner_(inner) {}
  const std::vector<Asked>& asked() const { return asked_; }

  std::uint64_t Size() const override { return inner_.Size(); }
  LentBytes Fetch(std::uint64_t offset, std::size_t length) override {
    asked_.push_back({offset, length});
    return inner_.Fetch(offset, length);
  }

 private:
  ByteSource& inner_;
  std::vector<Asked> asked_;
};

inline Located Run(const Locator& locate, ByteSource& source) {
  Located result;
  result.location = locate(source, &result.note);
  return result;
}

// The locator on a large file that only a sparse source can hold; no fetch may ask past its end.
inline Located LocateSparse(const Locator& locate, const fixture::SparseFile& file) {
  fixture::SparseSource source(file);
  const Located result = Run(locate, source);
  EXPECT_FALSE(source.askedPastEnd());
  return result;
}

inline Located Locate(const Locator& locate, const fixture::Bytes& file) {
  MemorySource memory(file.data(), file.size());
  const Located whole = Run(locate, memory);
  // Looking only at bytes lent, and at them only until the next fetch (poisoned under ASan).
  fixture::SparingSource sparing(file.data(), file.size(), 0);
  EXPECT_TRUE(Run(locate, sparing) == whole) << "a sparing source gives another answer";
  fixture::SparseFile sparse;
  sparse.size = file.size();
  sparse.pieces.emplace_back(0, file);
  EXPECT_TRUE(LocateSparse(locate, sparse) == whole) << "a sparse source gives another answer";
  return whole;
}

// The location is the block the builder put at `tiffOffset`, which the container ends with it, and
// the walker may read `readable` bytes from there.
inline void ExpectBlock(const Located& found, const fixture::Bytes& file, std::size_t tiffOffset,
                        const fixture::Bytes& tiff, std::uint64_t readable) {
  ASSERT_TRUE(found.found()) << "fault " << static_cast<int>(found.note.fault);
  EXPECT_EQ(found.note.fault, LocatorFault::kNone);
  EXPECT_EQ(found.location.tiffOffset, tiffOffset);
  EXPECT_EQ(found.location.tiffLength, readable);
  EXPECT_EQ(found.location.blockEnd, tiffOffset + tiff.size());
  ASSERT_LE(tiffOffset + tiff.size(), file.size());
  EXPECT_TRUE(std::equal(tiff.begin(), tiff.end(), file.begin() + static_cast<std::ptrdiff_t>(tiffOffset)));
}

inline void ExpectFault(const Located& found, LocatorFault fault) {
  EXPECT_EQ(found.location.failure, ExifReadFailure::kNoExif);
  EXPECT_EQ(static_cast<int>(found.note.fault), static_cast<int>(fault));
}

// A small EXIF block: IFD0 with the camera's name and a pointer to an Exif IFD.
inline fixture::Bytes SmallExif(fixture::ByteOrder order) {
  using namespace fixture;
  return Tiff(order)
      .Ifd0({Ascii(0x010F, "KAMVISTA"), Ascii(0x0110, "KV-1000"), Short(0x0112, 6), ExifPointer()})
      .ExifIfd({Rational(0x829A, 1, 125), Short(0x8827, 200)})
      .Build();
}

inline const fixture::ByteOrder kBothOrders[] = {fixture::ByteOrder::kIntel, fixture::ByteOrder::kMotorola};

inline const char* OrderName(fixture::ByteOrder order) {
  return order == fixture::ByteOrder::kIntel ? "II" : "MM";
}

inline void PutBigEndianAt(fixture::Bytes& bytes, std::size_t at, std::uint64_t value, unsigned size) {
  for (unsigned i = 0; i < size; ++i)
    bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
}

}  // namespace locatortest
