#include "picture/heif_decode.h"

#include <libheif/heif.h>

#include <memory>
#include <mutex>
#include <vector>

#include "exif/file_byte_source.h"
#include "picture/c_file.h"
#include "picture/heif_items.h"
#include "picture/rgb_rows.h"

namespace picture {
namespace {

template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Freer<T, Free>>;
// heif_image_handle_release and heif_image_release take const pointers.
void ReleaseHandle(heif_image_handle* h) { heif_image_handle_release(h); }
void ReleaseImage(heif_image* i) { heif_image_release(i); }
using Context = Owned<heif_context, heif_context_free>;
using Handle = Owned<heif_image_handle, ReleaseHandle>;
using Image = Owned<heif_image, ReleaseImage>;
using DecodingOptions = Owned<heif_decoding_options, heif_decoding_options_free>;

// libheif reads through this rather than opening the path itself: its own file opening takes UTF-8,
// not the code page the viewer's paths are in.
struct FileReader {
  std::FILE* file;
  std::uint64_t length;

  static std::int64_t Position(void* self) {
    const auto position = PositionOf(static_cast<FileReader*>(self)->file);
    return position ? static_cast<std::int64_t>(*position) : -1;
  }
  static int Read(void* data, std::size_t size, void* self) {
    return std::fread(data, 1, size, static_cast<FileReader*>(self)->file) == size ? 0 : 1;
  }
  static int Seek(std::int64_t position, void* self) {
    return position >= 0 && SeekTo(static_cast<FileReader*>(self)->file, static_cast<std::uint64_t>(position)) ? 0
                                                                                                             : 1;
  }
  static heif_reader_grow_status WaitForSize(std::int64_t size, void* self) {
    return size >= 0 && static_cast<std::uint64_t>(size) <= static_cast<FileReader*>(self)->length
               ? heif_reader_grow_status_size_reached
               : heif_reader_grow_status_size_beyond_eof;
  }
};

const heif_reader kFileReader = {1, FileReader::Position, FileReader::Read, FileReader::Seek,
                                 FileReader::WaitForSize};

// libheif's one global step; a function-local static, so that the first decoders on two threads
// don't both take it.
void InitialiseLibraryOnce() {
  static const bool initialised = [] {
    heif_init(nullptr);
    return true;
  }();
  (void)initialised;
}

// An open HEIF file that libheif has read the boxes of, or nothing.
struct OpenHeif {
  CFile file;
  std::unique_ptr<FileReader> reader;  // where libheif keeps reading from, for a file held open
  std::vector<std::uint8_t> bytes;     // or the file itself, let go of
  Context context;
};

enum class Holding { kFile, kBytes };

// maxPixels bounds the canvases of the file's grid and overlay items, which libheif allocates as
// their descriptions say before any size of the item could be checked. A decode takes the file's
// bytes and lets go of it; a look at the sizes reads only the boxes, from the file.
std::optional<OpenHeif> Open(const char* path, std::uint64_t maxPixels, Holding holding) {
  InitialiseLibraryOnce();
  OpenHeif heif;
  // While the file is open, for a decode on a thread of its own.
  std::unique_lock<std::mutex> opened(FileOpenLock(), std::defer_lock);
  if (holding == Holding::kBytes) opened.lock();
  heif.file = OpenForReading(path);
  if (!heif.file) return std::nullopt;
  const auto length = LengthOf(heif.file.get());
  if (!length) return std::nullopt;
  // A file whose tables lead nowhere is left to libheif, which refuses it itself.
  const auto tables = ReadHeifItemTables(heif.file.get(), *length, kMaxHeifItems);
  if (tables && (tables->items > kMaxHeifItems || tables->largestCanvas > maxPixels)) return std::nullopt;
  if (!SeekTo(heif.file.get(), 0)) return std::nullopt;
  heif.context.reset(heif_context_alloc());
  if (!heif.context) return std::nullopt;
  heif_error read;
  if (holding == Holding::kBytes) {
    auto bytes = ReadWhole(heif.file.get(), kMaxPictureFileBytes);
    if (!bytes) return std::nullopt;
    heif.bytes = std::move(*bytes);
    heif.file.reset();
    opened.unlock();
    read = heif_context_read_from_memory_without_copy(heif.context.get(), heif.bytes.data(), heif.bytes.size(),
                                                      nullptr);
  } else {
    heif.reader.reset(new FileReader{heif.file.get(), *length});
    read = heif_context_read_from_reader(heif.context.get(), &kFileReader, heif.reader.get(), nullptr);
  }
  if (read.code != heif_error_Ok) return std::nullopt;
  return heif;
}

Handle PrimaryHandle(heif_context* context) {
  heif_image_handle* handle = nullptr;
  if (heif_context_get_primary_image_handle(context, &handle).code != heif_error_Ok) return Handle();
  return Handle(handle);
}

Handle ThumbnailOrPrimary(heif_context* context, HeifImage which) {
  Handle primary = PrimaryHandle(context);
  if (!primary || which == HeifImage::kPrimary) return primary;
  heif_item_id id = 0;
  if (heif_image_handle_get_list_of_thumbnail_IDs(primary.get(), &id, 1) != 1) return primary;
  heif_image_handle* thumbnail = nullptr;
  if (heif_image_handle_get_thumbnail(primary.get(), id, &thumbnail).code != heif_error_Ok) return primary;
  return Handle(thumbnail);
}

bool WithinBound(int width, int height, std::uint64_t maxPixels) {
  return width > 0 && height > 0 &&
         static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= maxPixels;
}

}  // namespace

bool DecodeHeifFile(const char* path, HeifImage which, int n, PixelTarget& target, std::uint64_t maxPixels,
                    std::uint32_t background) {
  auto heif = Open(path, maxPixels, Holding::kBytes);
  if (!heif) return false;
  const Handle handle = ThumbnailOrPrimary(heif->context.get(), which);
  if (!handle) return false;
  // The size libheif will allocate, as displayed: refused here, before any of it is decoded.
  if (!WithinBound(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()),
                   maxPixels))
    return false;

  const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
  const DecodingOptions options(heif_decoding_options_alloc());
  if (!options) return false;
  options->convert_hdr_to_8bit = 1;
  heif_image* decodedImage = nullptr;
  const heif_error decoded =
      heif_decode_image(handle.get(), &decodedImage, heif_colorspace_RGB,
                        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get());
  const Image image(decodedImage);
  if (decoded.code != heif_error_Ok || !image) return false;

  int stride = 0;
  const std::uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
  // A coded stream may hold more than its item declared.
  if (!pixels || !WithinBound(width, height, maxPixels)) return false;

  const int reduction = ReductionFor(n);
  const PixelSize size = ReducedSize(width, height, n);
  const std::size_t outStride = StrideOf(size.width);
  std::uint8_t* out = target.Allocate(size.width, size.height, outStride);
  if (!out) return false;
  WriteBgrRows({pixels, stride, width, height, alpha ? 4 : 3}, reduction, background, out, outStride);
  return true;
}

std::optional<PixelSize> HeifFileSize(const char* path, HeifImage which) {
  const auto heif = Open(path, kAnyPixelCount, Holding::kFile);
  if (!heif) return std::nullopt;
  const Handle handle = ThumbnailOrPrimary(heif->context.get(), which);
  if (!handle) return std::nullopt;
  const PixelSize size{heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get())};
  if (size.width <= 0 || size.height <= 0) return std::nullopt;
  return size;
}

}  // namespace picture
