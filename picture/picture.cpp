#include "picture/picture.h"

#include "picture/jpeg_decode.h"

namespace {

// Gives the decoder the memory of a fresh DIB section, so that rows land in the bitmap itself.
class DibTarget : public picture::PixelTarget {
 public:
  std::uint8_t* Allocate(int width, int height, std::size_t) override {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // positive: bottom-up rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    return bitmap ? static_cast<std::uint8_t*>(bits) : nullptr;
  }
  OwnedBitmap bitmap;
};

}  // namespace

template <class DecodeInto>
bool CPicture::Decode(DecodeInto decode) {
  m_bitmap.Reset();
  DibTarget target;
  if (!decode(target)) return false;  // a half-made bitmap goes with the target
  m_bitmap = std::move(target.bitmap);
  BITMAP description = {};
  GetObjectA(m_bitmap.Get(), sizeof description, &description);
  m_width = description.bmWidth;
  m_height = description.bmHeight;
  return true;
}

bool CPicture::DecodeMemory(const std::uint8_t* data, int length, int scaleDenom) {
  return Decode([&](DibTarget& target) {
    return picture::DecodeJpegMemory(data, length > 0 ? static_cast<std::size_t>(length) : 0, scaleDenom,
                                     target, picture::kMaxThumbnailPixels);
  });
}

bool CPicture::DecodeFile(std::string path, int scaleDenom) {
  return Decode([&](DibTarget& target) { return picture::DecodeJpegFile(path.c_str(), scaleDenom, target); });
}
