// A byte source that lends what another lends, cut to what was asked, and keeps the ranges a reader
// asked of it, joined where they meet or overlap: the bytes the reader needs of a file, apart from
// whatever more a source reads at a time (whole steps, a first read of some kilobytes). The bare-I/O
// baseline reads these.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "bench/bare_io.h"
#include "exif/byte_source.h"

namespace bench {

class AskedRanges final : public ByteSource {
 public:
  explicit AskedRanges(ByteSource& inner) : inner_(inner) {}

  // In file order, none touching another.
  const std::vector<FileRange>& ranges() const { return ranges_; }

  std::uint64_t Size() const override { return inner_.Size(); }
  // Lends no more than was asked, though the inner source holds more: a reader that had more at
  // hand would use it without asking, and what it used would go unrecorded. Less comes at the file's
  // end and past the most the inner source lends at once.
  LentBytes Fetch(std::uint64_t offset, std::size_t length) override {
    LentBytes lent = inner_.Fetch(offset, length);
    lent.length = std::min(length, lent.length);
    Add(offset, lent.length);
    return lent;
  }

 private:
  void Add(std::uint64_t offset, std::uint64_t length) {
    if (length == 0) return;
    FileRange joined{offset, length};
    std::vector<FileRange> kept;
    kept.reserve(ranges_.size() + 1);
    for (const FileRange& range : ranges_) {
      const std::uint64_t end = joined.offset + joined.length;
      if (range.offset > end || range.offset + range.length < joined.offset) {
        kept.push_back(range);
        continue;
      }
      const std::uint64_t from = std::min(range.offset, joined.offset);
      joined = {from, std::max(end, range.offset + range.length) - from};
    }
    kept.push_back(joined);
    std::sort(kept.begin(), kept.end(),
              [](const FileRange& a, const FileRange& b) { return a.offset < b.offset; });
    ranges_ = std::move(kept);
  }

  ByteSource& inner_;
  std::vector<FileRange> ranges_;
};

}  // namespace bench
