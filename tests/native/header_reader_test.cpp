#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "exif/source_reads.h"
#include "fixture/sparing_source.h"
#include "fixture/sparse_source.h"
#include "tests/native/locator_test_util.h"

namespace {

using fixture::Bytes;
using locatortest::RecordingSource;
using source_reads::HeaderReader;

constexpr std::uint64_t kAll = ~std::uint64_t{0};
constexpr std::uint64_t kMostAhead = HeaderReader::kMostAhead;

// Bytes that differ from their neighbours and from the sparing source's filler, so that a read of the
// wrong place or of bytes no longer lent shows.
Bytes Patterned(std::size_t size) {
  Bytes file(size);
  for (std::size_t i = 0; i < size; ++i) file[i] = static_cast<std::uint8_t>(i * 131 + i / 251 + 7);
  return file;
}

struct Read {
  const char* name;
  std::uint64_t offset;
  std::size_t length;
  std::uint64_t ahead;
};

// Runs `use` on the file through each kind of source: one lending the rest of the file, ones lending
// what is asked (and 7 bytes more), and one lending from pieces of it.
void WithEachSource(const Bytes& file, const std::function<void(const char*, ByteSource&)>& use) {
  MemorySource memory(file.data(), file.size());
  use("in memory", memory);
  fixture::SparingSource asked(file.data(), file.size(), 0);
  use("what is asked", asked);
  fixture::SparingSource more(file.data(), file.size(), 7);
  use("7 bytes more", more);
  fixture::SparseFile pieces;
  pieces.size = file.size();
  pieces.pieces.emplace_back(0, file);
  fixture::SparseSource sparse(pieces);
  use("sparse", sparse);
  EXPECT_FALSE(sparse.askedPastEnd());
}

// One after another on one reader: each read is served from what the read before it was lent, from a
// fetch of its own, or refused, and gives the file's bytes whichever it was.
TEST(HeaderReader, ReadsGiveTheFileWhateverTheSourceLends) {
  const Bytes file = Patterned(3 * kMostAhead + 1000);
  const std::uint64_t size = file.size();
  const Read reads[] = {
      {"the first", 0, 8, 40},
      {"inside what it was lent", 4, 8, 40},
      {"across the end of what is held", 36, 8, 200},
      {"before what is held", 10, 4, 0},
      {"asking ahead past the most", 1000, 8, 1000 + 3 * kMostAhead},
      {"just past the most asked ahead", 1000 + kMostAhead, 4, 0},
      {"asking ahead as far as can be", 77, 16, kAll},
      {"a long one", 5000, 600, 0},
      {"the last bytes, asking ahead past the file", size - 4, 4, size + 1000},
      {"one byte past the file", size - 3, 4, 0},
      {"at the file's end", size, 1, kAll},
      {"far past the file", kAll - 2, 4, kAll},
      {"back at the start", 0, 8, 0},
  };
  WithEachSource(file, [&](const char* name, ByteSource& source) {
    RecordingSource recorded(source);
    HeaderReader reader(recorded);
    for (const Read& read : reads) {
      SCOPED_TRACE(std::string(name) + ": " + read.name);
      const std::uint8_t* at = reader.At(read.offset, read.length, read.ahead);
      if (!source_reads::Inside(read.offset, read.length, size)) {
        EXPECT_EQ(at, nullptr);
        continue;
      }
      ASSERT_NE(at, nullptr);
      EXPECT_TRUE(std::equal(at, at + read.length, file.begin() + static_cast<std::ptrdiff_t>(read.offset)));
    }
    SCOPED_TRACE(name);
    for (const RecordingSource::Asked& asked : recorded.asked()) {
      EXPECT_TRUE(source_reads::Inside(asked.offset, asked.length, size))
          << asked.offset << " " << asked.length;
      EXPECT_LE(asked.length, std::max<std::size_t>(kMostAhead, 600));
    }
    EXPECT_EQ(reader.Size(), size);
  });
}

// The numbers as the reads of the source itself give them, of every width, through a reader that
// fetches only what is asked.
TEST(HeaderReader, NumbersAreThoseTheSourceHolds) {
  const Bytes file = Patterned(100);
  fixture::SparingSource sparing(file.data(), file.size(), 0);
  MemorySource memory(file.data(), file.size());
  HeaderReader reader(sparing);
  for (std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{3}, std::uint64_t{91}, std::uint64_t{95},
                               std::uint64_t{99}, std::uint64_t{100}, std::uint64_t{101}}) {
    for (unsigned bytes = 0; bytes <= 9; ++bytes) {
      SCOPED_TRACE(std::to_string(offset) + " " + std::to_string(bytes));
      std::uint64_t expected = 0, value = ~std::uint64_t{0};
      const bool there = source_reads::BigEndianAt(memory, offset, bytes, expected);
      EXPECT_EQ(reader.BigEndianAt(offset, bytes, value, offset + 20), there);
      if (there) EXPECT_EQ(value, expected);
    }
  }
}

// What it costs: a fetch only for bytes not held, which asks for the rest of where the reads go on
// (as far as the most, never past the file), and serves no byte of a fetch before the last.
TEST(HeaderReader, FetchesOnlyForBytesNotHeld) {
  const Bytes file = Patterned(kMostAhead * 2);
  struct Step {
    const char* name;
    Read read;
    bool fetches;
  };
  const Step steps[] = {
      {"the first read", {"", 0, 8, 64}, true},
      {"the first field again", {"", 0, 8, 0}, false},
      {"the last field held", {"", 56, 8, 0}, false},
      {"one byte past what is held", {"", 57, 8, 128}, true},
      {"what the read before was lent", {"", 56, 8, 0}, true},
      {"far ahead", {"", 1000, 4, kAll}, true},
      {"in what it asked ahead", {"", 1000 + kMostAhead - 4, 4, 0}, false},
      {"past it", {"", 1000 + kMostAhead - 3, 4, 0}, true},
      {"the file's last bytes", {"", file.size() - 8, 8, kAll}, true},
  };
  fixture::SparingSource sparing(file.data(), file.size(), 0);
  RecordingSource recorded(sparing);
  HeaderReader reader(recorded);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const std::size_t before = recorded.asked().size();
    const Read& read = step.read;
    const std::uint8_t* at = reader.At(read.offset, read.length, read.ahead);
    ASSERT_NE(at, nullptr);
    EXPECT_TRUE(std::equal(at, at + read.length, file.begin() + static_cast<std::ptrdiff_t>(read.offset)));
    ASSERT_EQ(recorded.asked().size(), before + (step.fetches ? 1 : 0));
    if (!step.fetches) continue;
    const RecordingSource::Asked& asked = recorded.asked().back();
    EXPECT_EQ(asked.offset, read.offset);
    const std::uint64_t wanted =
        std::min<std::uint64_t>({std::max<std::uint64_t>(read.ahead, read.offset + read.length),
                                 read.offset + kMostAhead, file.size()});
    EXPECT_GE(asked.offset + asked.length, wanted);
    EXPECT_LE(asked.length, kMostAhead);
  }
}

}  // namespace
