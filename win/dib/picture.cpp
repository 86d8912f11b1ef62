#include "dib/picture.h"

#include "picture/jpeg_decode.h"

std::uint8_t* DibTarget::Allocate(int width, int height, std::size_t) {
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

void CPicture::Hold(OwnedBitmap bitmap) {
  m_bitmap = std::move(bitmap);
  BITMAP description = {};
  GetObjectA(m_bitmap.Get(), sizeof description, &description);
  m_width = description.bmWidth;
  m_height = description.bmHeight;
}

template <class DecodeInto>
bool CPicture::Decode(DecodeInto decode) {
  m_bitmap.Reset();
  DibTarget target;
  if (!decode(target)) return false;  // a half-made bitmap goes with the target
  Hold(std::move(target.bitmap));
  return true;
}

bool CPicture::DecodeMemory(const std::uint8_t* data, int length, int scaleDenom,
                            picture::Orientation orientation) {
  return Decode([&](DibTarget& target) {
    return picture::DecodeJpegMemory(data, length > 0 ? static_cast<std::size_t>(length) : 0, scaleDenom,
                                     target, picture::kMaxThumbnailPixels, orientation);
  });
}

bool CPicture::DecodeFile(std::string path, int scaleDenom, picture::Orientation orientation,
                          picture::FileSpan span, std::uint64_t maxPixels) {
  return Decode([&](DibTarget& target) {
    return picture::DecodeJpegFile(path.c_str(), scaleDenom, target, orientation, span, maxPixels);
  });
}

bool CPictureLoad::Start(const std::string& path, int scaleDenom, picture::Orientation orientation,
                         picture::FileSpan span) {
  return m_decode.StartFile(path.c_str(), scaleDenom, m_target, orientation, span);
}

picture::JpegDecode::Progress CPictureLoad::Continue(const std::function<bool()>& pause) {
  const picture::JpegDecode::Progress progress = m_decode.Continue(pause);
  m_complete = progress == picture::JpegDecode::Progress::kComplete;
  return progress;
}

bool CPictureLoad::Finish(CPicture& holder) {
  holder.m_bitmap.Reset();
  if (!m_complete) return false;  // a half-made bitmap goes with this load
  holder.Hold(std::move(m_target.bitmap));
  return true;
}
