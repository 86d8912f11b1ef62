#include "wic/wic_decode.h"

// wincodec.h needs windows.h first.
#include <wincodec.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "exif/file_byte_source.h"
#include "owners/com_ptr.h"
#include "picture/bgra_reduce.h"
#include "picture/c_file.h"
#include "picture/picture_bounds.h"
#include "picture/picture_format.h"

namespace {

// Rows copied out of the component at a time: a band of a few hundred kilobytes for a wide picture,
// and a whole number of the reducer's blocks.
constexpr int kBandRows = 64;

// COM on this thread for as long as the decode runs, unless the thread has it already.
class ComScope {
 public:
  ComScope() : m_result(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(m_result)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  // A thread whose apartment is of the other kind still has COM: the factory is free-threaded.
  bool Usable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

 private:
  HRESULT m_result;
};

bool Fits(UINT width, UINT height, std::uint64_t maxPixels) {
  return width > 0 && height > 0 && width <= 0x7FFFFFFF && height <= 0x7FFFFFFF &&
         std::uint64_t{width} * height <= maxPixels;
}

}  // namespace

std::uint32_t DialogBackground() {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  return std::uint32_t{GetRValue(face)} << 16 | std::uint32_t{GetGValue(face)} << 8 | GetBValue(face);
}

// The declared size is read first because the component, under Wine at least, decodes a PNG or GIF
// whole as soon as it opens it: a 60,000 x 60,000 PNG of a few kilobytes would be tried at 14 GB.
bool DecodeWicFile(const char* path, int n, picture::PixelTarget& target, std::uint64_t maxPixels,
                   std::uint32_t background, picture::Orientation orientation,
                   const std::function<bool()>& stop) {
  std::unique_lock<std::mutex> opened(FileOpenLock());
  const auto declared = picture::DeclaredFileSize(path);
  opened.unlock();
  if (!declared || !Fits(static_cast<UINT>(declared->width), static_cast<UINT>(declared->height), maxPixels))
    return false;
  // Read whole and let go of, through the C runtime as every decoder opens files: the component
  // cannot stop once it decodes, and the photo's table is read meanwhile by a reader that opens the
  // file for itself alone. Declared before the objects that read it, it outlives them.
  const auto bytes = picture::ReadWholeFile(path, picture::kMaxPictureFileBytes);
  if (!bytes || bytes->empty()) return false;

  ComScope com;
  if (!com.Usable()) return false;
  ComPtr<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              factory.OutVoid())))
    return false;
  ComPtr<IWICStream> stream;
  if (FAILED(factory->CreateStream(stream.Out())) ||
      FAILED(
          stream->InitializeFromMemory(const_cast<BYTE*>(bytes->data()), static_cast<DWORD>(bytes->size()))))
    return false;
  ComPtr<IWICBitmapDecoder> decoder;
  if (FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.Out())))
    return false;
  ComPtr<IWICBitmapFrameDecode> frame;
  if (FAILED(decoder->GetFrame(0, frame.Out()))) return false;
  UINT width = 0, height = 0;
  // The frame may differ from what the header said (a TIFF's first page is not always IFD0's size).
  if (FAILED(frame->GetSize(&width, &height)) || !Fits(width, height, maxPixels)) return false;

  // Every source format the component knows goes to 8-bit BGRA: 16-bit samples, palettes, grey.
  ComPtr<IWICFormatConverter> converter;
  if (FAILED(factory->CreateFormatConverter(converter.Out())) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                   nullptr, 0.0, WICBitmapPaletteTypeCustom)))
    return false;

  const int factor = picture::ReductionFor(n);
  picture::TurnedTarget turned(target, orientation);
  if (!turned.Allocate(picture::ReducedSize(static_cast<int>(width), static_cast<int>(height), factor)))
    return false;

  const UINT rowBytes = 4 * width;
  // No more rows than the picture has: within the pixel bound, so the band's bytes fit in a UINT.
  const UINT bandRows = std::min<UINT>(static_cast<UINT>(kBandRows / factor * factor), height);
  std::unique_ptr<std::uint8_t[]> band(new (std::nothrow) std::uint8_t[std::size_t{rowBytes} * bandRows]);
  if (!band) return false;
  picture::BgraReducer reducer(static_cast<int>(width), static_cast<int>(height), factor, background, turned);
  for (UINT y = 0; y < height; y += bandRows) {
    if (stop && stop()) return false;
    const UINT rows = std::min(height - y, bandRows);
    const WICRect rect = {0, static_cast<INT>(y), static_cast<INT>(width), static_cast<INT>(rows)};
    if (FAILED(converter->CopyPixels(&rect, rowBytes, rowBytes * rows, band.get()))) return false;
    reducer.Take(band.get(), rowBytes, static_cast<int>(rows));
  }
  return true;
}
