#include "picture/memory_source.h"

#include <gtest/gtest.h>

namespace {

class MemorySourceTest : public ::testing::Test {
 protected:
  MemorySourceTest() {
    cinfo_.err = jpeg_std_error(&err_);
    jpeg_create_decompress(&cinfo_);
  }
  ~MemorySourceTest() override { jpeg_destroy_decompress(&cinfo_); }

  jpeg_decompress_struct cinfo_{};
  jpeg_error_mgr err_{};
};

TEST_F(MemorySourceTest, SkipsStopAtTheEndOfTheData) {
  const std::uint8_t data[] = {1, 2, 3, 4, 5};
  picture::UseMemorySource(&cinfo_, data, sizeof data);
  jpeg_source_mgr* src = cinfo_.src;
  ASSERT_NE(src, nullptr);
  EXPECT_EQ(src->next_input_byte, data);
  EXPECT_EQ(src->bytes_in_buffer, 5u);
  EXPECT_EQ(src->resync_to_restart, &jpeg_resync_to_restart);

  struct Step {
    long skip;
    std::size_t offset;
  };
  const Step steps[] = {{0, 0}, {-3, 0}, {2, 2}, {1, 3}, {10, 5}, {1, 5}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.skip);
    src->skip_input_data(&cinfo_, step.skip);
    EXPECT_EQ(src->next_input_byte, data + step.offset);
    EXPECT_EQ(src->bytes_in_buffer, sizeof data - step.offset);
  }
}

TEST_F(MemorySourceTest, EndOfDataGivesEndOfImageEveryTime) {
  const std::uint8_t data[] = {0xFF, 0xD8};
  picture::UseMemorySource(&cinfo_, data, sizeof data);
  jpeg_source_mgr* src = cinfo_.src;
  for (int call = 0; call < 3; ++call) {
    ASSERT_TRUE(src->fill_input_buffer(&cinfo_));
    ASSERT_EQ(src->bytes_in_buffer, 2u);
    EXPECT_EQ(src->next_input_byte[0], 0xFF);
    EXPECT_EQ(src->next_input_byte[1], 0xD9);
    src->skip_input_data(&cinfo_, 1);
    EXPECT_EQ(src->next_input_byte[0], 0xD9);
  }
  EXPECT_EQ(err_.num_warnings, 0) << "the marker comes silently";

  // A second install reuses the same record and points it at the new data.
  const std::uint8_t other[] = {7};
  picture::UseMemorySource(&cinfo_, other, 1);
  EXPECT_EQ(cinfo_.src, src);
  EXPECT_EQ(src->next_input_byte, other);
  EXPECT_EQ(src->bytes_in_buffer, 1u);
}

}  // namespace
