#include "tools/jpeg_codec.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <stdexcept>

// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace samples {
namespace {

// Header segments, tables and the room a worst-case block stream can take beyond the raw pixels.
constexpr std::size_t kEncoderSlack = 64 * 1024;
constexpr std::size_t kMaxMarkerData = 65533;

// libjpeg's own error_exit ends the process. This one jumps back into Guarded, which turns the
// failure into an exception once libjpeg's frames are gone.
struct ErrorTrap {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void TrapError(j_common_ptr cinfo) {
  ErrorTrap* trap = reinterpret_cast<ErrorTrap*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, trap->message);
  std::longjmp(trap->jump, 1);
}

void Arm(ErrorTrap& trap, jpeg_common_struct& cinfo) {
  cinfo.err = jpeg_std_error(&trap.manager);
  trap.manager.error_exit = TrapError;
  trap.message[0] = '\0';
}

// Runs `libjpegCalls`, which must create no object with a destructor: the jump back from TrapError
// skips its frames, and that is only sound when nothing in them needs cleaning up.
template <class Calls>
void Guarded(ErrorTrap& trap, Calls libjpegCalls) {
  if (setjmp(trap.jump) != 0) throw std::runtime_error(std::string("libjpeg: ") + trap.message);
  libjpegCalls();
}

class Compressor {
 public:
  Compressor() {
    Arm(trap_, *reinterpret_cast<jpeg_common_struct*>(&cinfo_));
    Guarded(trap_, [this] { jpeg_create_compress(&cinfo_); });
  }
  ~Compressor() { jpeg_destroy_compress(&cinfo_); }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  j_compress_ptr get() { return &cinfo_; }
  ErrorTrap& trap() { return trap_; }

 private:
  jpeg_compress_struct cinfo_{};
  ErrorTrap trap_{};
};

class Decompressor {
 public:
  Decompressor() {
    Arm(trap_, *reinterpret_cast<jpeg_common_struct*>(&cinfo_));
    Guarded(trap_, [this] { jpeg_create_decompress(&cinfo_); });
  }
  ~Decompressor() { jpeg_destroy_decompress(&cinfo_); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  j_decompress_ptr get() { return &cinfo_; }
  ErrorTrap& trap() { return trap_; }

 private:
  jpeg_decompress_struct cinfo_{};
  ErrorTrap trap_{};
};

// Writes into a buffer sized up front, so that nothing allocates (and so nothing throws) while
// libjpeg's frames are on the stack; running out of room is a libjpeg error like any other.
struct BufferDestination {
  jpeg_destination_mgr manager{};
  Bytes* buffer = nullptr;
  std::size_t used = 0;
};

void InitDestination(j_compress_ptr cinfo) {
  BufferDestination* dest = reinterpret_cast<BufferDestination*>(cinfo->dest);
  dest->manager.next_output_byte = dest->buffer->data();
  dest->manager.free_in_buffer = dest->buffer->size();
}

boolean BufferFull(j_compress_ptr cinfo) {
  ERREXIT(cinfo, JERR_BUFFER_SIZE);
  return FALSE;
}

void TermDestination(j_compress_ptr cinfo) {
  BufferDestination* dest = reinterpret_cast<BufferDestination*>(cinfo->dest);
  dest->used = dest->buffer->size() - dest->manager.free_in_buffer;
}

}  // namespace

Bytes EncodeJpeg(const RgbImage& image, int quality, const Bytes& app1) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
    throw std::invalid_argument("EncodeJpeg: pixels do not match the image size");
  }
  if (app1.size() > kMaxMarkerData) throw std::length_error("EncodeJpeg: APP1 data over 65533 bytes");

  Bytes out(image.pixels.size() + app1.size() + kEncoderSlack);
  BufferDestination dest;
  dest.buffer = &out;
  dest.manager.init_destination = InitDestination;
  dest.manager.empty_output_buffer = BufferFull;
  dest.manager.term_destination = TermDestination;

  Compressor compressor;
  Guarded(compressor.trap(), [&] {
    j_compress_ptr cinfo = compressor.get();
    cinfo->dest = &dest.manager;
    cinfo->image_width = static_cast<JDIMENSION>(image.width);
    cinfo->image_height = static_cast<JDIMENSION>(image.height);
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    // A camera's file starts with its EXIF APP1; a JFIF APP0 before it would hide the EXIF block
    // from readers that look only at the first segment.
    cinfo->write_JFIF_header = FALSE;
    jpeg_start_compress(cinfo, TRUE);
    if (!app1.empty()) {
      jpeg_write_marker(cinfo, JPEG_APP0 + 1, app1.data(), static_cast<unsigned int>(app1.size()));
    }
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
    while (cinfo->next_scanline < cinfo->image_height) {
      JSAMPROW row = const_cast<JSAMPLE*>(image.pixels.data() + cinfo->next_scanline * stride);
      jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
  });
  out.resize(dest.used);
  return out;
}

RgbImage DecodeJpeg(const Bytes& jpeg) {
  Decompressor decompressor;
  j_decompress_ptr cinfo = decompressor.get();
  Guarded(decompressor.trap(), [&] {
    jpeg_mem_src(cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(cinfo, TRUE);
    cinfo->out_color_space = JCS_RGB;
    jpeg_start_decompress(cinfo);
  });

  // Sized between the two guarded runs: an allocation that throws must not happen under setjmp.
  RgbImage image;
  image.width = static_cast<int>(cinfo->output_width);
  image.height = static_cast<int>(cinfo->output_height);
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 3);

  Guarded(decompressor.trap(), [&] {
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
    while (cinfo->output_scanline < cinfo->output_height) {
      JSAMPROW row = image.pixels.data() + cinfo->output_scanline * stride;
      jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
  });
  // libjpeg recovers from damaged data with a warning and grey blocks; a sample must have none.
  if (cinfo->err->num_warnings != 0) throw std::runtime_error("libjpeg: the data is damaged");
  return image;
}

}  // namespace samples
