// ReadHeifItemTables on HEIF files libheif wrote and ones put together box by box: the item count,
// and the canvases of grid items, which libheif allocates as the grid describes them.
#include "picture/heif_items.h"

#include <gtest/gtest.h>

#include <string>

#include "fixture/heif_writer.h"
#include "fixture/quadrant_picture.h"
#include "picture/c_file.h"
#include "tests/native/temp_path.h"

namespace {

using fixture::Bytes;

std::optional<picture::HeifItemTables> TablesOf(const Bytes& bytes, std::uint32_t maxItems = 2048) {
  const std::string path = nativetest::TempPath("items.heic");
  fixture::WriteFile(path, bytes);
  const picture::CFile file = picture::OpenForReading(path.c_str());
  const auto length = picture::LengthOf(file.get());
  if (!length) return std::nullopt;
  return picture::ReadHeifItemTables(file.get(), *length, maxItems);
}

TEST(HeifItemTables, CountsItemsAndReadsGridCanvases) {
  const auto tile = fixture::CodedPrimary(fixture::EncodeHeif({fixture::PlainPicture(64, 64, {1, 2, 3, 255})}));
  fixture::HeifPicture wrapped{fixture::QuadrantPicture(64, 48)};
  wrapped.gridWrapper = true;
  struct Case {
    const char* what;
    Bytes file;
    std::uint32_t items;
    std::uint64_t canvas;
  } cases[] = {
      {"one coded picture", fixture::EncodeHeif({fixture::QuadrantPicture(64, 64)}), 1, 0},
      // libheif's own grid of one tile: the sizes in 16-bit fields.
      {"libheif's grid wrapper", fixture::EncodeHeif(wrapped), 2, 64 * 48},
      {"a 2 x 2 grid", fixture::AssembleHeifGrid({{tile}, 2, 2, 128, 96}), 5, 128 * 96},
      {"a canvas larger than its ispe", fixture::AssembleHeifGrid({{tile}, 2, 2, 30000, 30000, 128, 128}), 5,
       std::uint64_t{30000} * 30000},
      {"10,000 tiles: the count alone", fixture::AssembleHeifGrid({{tile}, 100, 100, 6400, 6400}), 10001, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto tables = TablesOf(c.file);
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->items, c.items);
    EXPECT_EQ(tables->largestCanvas, c.canvas);
  }
}

TEST(HeifItemTables, OtherFilesLeadNowhere) {
  const Bytes heic = fixture::EncodeHeif({fixture::QuadrantPicture(64, 64)});
  const std::pair<const char*, Bytes> cases[] = {
      {"empty", {}},
      {"a JPEG", {0xFF, 0xD8, 0xFF, 0xD9}},
      {"ftyp alone", Bytes(heic.begin(), heic.begin() + 24)},
      {"a box longer than the file", {0, 0, 1, 0, 'm', 'e', 't', 'a', 0, 0, 0, 0}},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(TablesOf(bytes));
  }
}

}  // namespace
