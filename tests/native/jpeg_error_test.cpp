// The one boundary between libjpeg's fatal errors and our code: the library's message comes back,
// the process goes on, and the object can be destroyed and used again afterwards.
#include "picture/jpeg_error.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "fixture/jpeg_writer.h"

namespace {

TEST(JpegErrorTrap, AFatalErrorComesBackAsFalseWithTheLibrarysMessage) {
  jpeg_decompress_struct cinfo{};
  picture::JpegErrorTrap trap(cinfo);
  ASSERT_TRUE(trap.Guarded([&] { jpeg_create_decompress(&cinfo); }));
  EXPECT_STREQ(trap.Message(), "");
  static const unsigned char kNotAJpeg[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
  EXPECT_FALSE(trap.Guarded([&] {
    jpeg_mem_src(&cinfo, kNotAJpeg, sizeof kNotAJpeg);
    jpeg_read_header(&cinfo, TRUE);
  }));
  EXPECT_STREQ(trap.Message(), "Not a JPEG file: starts with 0x47 0x49");
  // The same object reads a real picture afterwards.
  jpeg_abort_decompress(&cinfo);
  const fixture::Bytes jpeg = fixture::EncodeJpeg(fixture::Solid(8, 8, 10, 20, 30));
  EXPECT_TRUE(trap.Guarded([&] {
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
  }));
  EXPECT_EQ(cinfo.image_width, 8u);
  jpeg_destroy_decompress(&cinfo);
}

// The encoder the fixtures, seeds and samples share throws the library's message, after the
// library's frames, for pictures libjpeg refuses.
TEST(JpegErrorTrap, TheEncoderReportsWhatTheLibraryRefused) {
  struct Case {
    const char* what;
    void (*change)(fixture::JpegPicture&);
    const char* message;
  };
  const Case cases[] = {
      {"no rows", [](fixture::JpegPicture& p) { p.height = 0; }, "Empty JPEG image (DNL not supported)"},
      {"sampling", [](fixture::JpegPicture& p) { p.lumaH = 5; }, "Bogus sampling factors"},
      {"too wide", [](fixture::JpegPicture& p) { p.width = 70000; },
       "Maximum supported image dimension is 65500 pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::JpegPicture picture = fixture::Solid(16, 16, 1, 2, 3);
    c.change(picture);
    try {
      fixture::EncodeJpeg(picture);
      ADD_FAILURE() << "encoded";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
  EXPECT_FALSE(fixture::EncodeJpeg(fixture::Solid(16, 16, 1, 2, 3)).empty()) << "and the next one is fine";
}

}  // namespace
