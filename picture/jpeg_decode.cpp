#include "picture/jpeg_decode.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>

#include <jpeglib.h>

#include "picture/memory_source.h"

#ifndef JCS_EXTENSIONS
#error "libjpeg-turbo is needed: rows are asked for in BGR order"
#endif

namespace picture {
namespace {

// The library's fatal errors leave through a long jump back to Run: the library is C and is not
// built to let an exception pass through it.
struct ErrorTrap {
  jpeg_error_mgr mgr;  // first member: the library sees only this part
  std::jmp_buf jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorTrap*>(cinfo->err)->jump, 1);
}

constexpr long kMaxFrameMemory = 256L * 1024 * 1024;

struct Input {
  const std::uint8_t* data;
  std::size_t length;
  std::FILE* file;  // null for memory input
  std::uint64_t maxPixels;
};

// CMYK from the library, converted to BGR. Photoshop stores the inks inverted (255 is no ink) and
// says so with its Adobe marker; without the marker the values are the inks themselves.
void CmykRowToBgr(const JSAMPLE* cmyk, std::uint8_t* bgr, JDIMENSION width, bool inverted) {
  const auto light = [inverted](JSAMPLE ink) { return inverted ? unsigned{ink} : 255u - ink; };
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    const unsigned white = light(cmyk[3]);
    bgr[0] = static_cast<std::uint8_t>((light(cmyk[2]) * white + 127) / 255);
    bgr[1] = static_cast<std::uint8_t>((light(cmyk[1]) * white + 127) / 255);
    bgr[2] = static_cast<std::uint8_t>((light(cmyk[0]) * white + 127) / 255);
  }
}

// The long jump lands here, so this function owns nothing with a destructor: all it allocates
// belongs to the decompression object's pools, which its caller destroys.
bool Run(jpeg_decompress_struct* cinfo, ErrorTrap* trap, const Input* input, int n, PixelTarget* target) {
  if (setjmp(trap->jump)) return false;

  jpeg_create_decompress(cinfo);
  // Progressive and multi-scan pictures hold every coefficient of the frame while they decode. The
  // frame size is file data: a 1 KB file can declare 30000 x 30000 and make the library fill 2.6 GB
  // for half a minute. Past this budget the library gives up at once (it has no disk backing);
  // 256 MiB still holds a progressive photo of about 85 megapixels.
  cinfo->mem->max_memory_to_use = kMaxFrameMemory;
  if (input->file) {
    jpeg_stdio_src(cinfo, input->file);
  } else {
    UseMemorySource(cinfo, input->data, input->length);
  }
  jpeg_read_header(cinfo, TRUE);

  cinfo->scale_num = 1;
  cinfo->scale_denom = static_cast<unsigned>(ReductionFor(n));
  cinfo->dct_method = JDCT_IFAST;
  cinfo->do_fancy_upsampling = FALSE;
  bool cmyk = false;
  switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB: cinfo->out_color_space = JCS_EXT_BGR; break;
    case JCS_CMYK:
    case JCS_YCCK:
      cinfo->out_color_space = JCS_CMYK;
      cmyk = true;
      break;
    default: return false;  // components of unknown meaning: nothing to show them as
  }
  // Before the library starts, which for a progressive file means reading the whole scan.
  jpeg_calc_output_dimensions(cinfo);
  if (std::uint64_t{cinfo->output_width} * cinfo->output_height > input->maxPixels) return false;
  jpeg_start_decompress(cinfo);

  const JDIMENSION width = cinfo->output_width;
  const JDIMENSION height = cinfo->output_height;
  const std::size_t stride = StrideOf(static_cast<int>(width));
  std::uint8_t* const pixels = target->Allocate(static_cast<int>(width), static_cast<int>(height), stride);
  if (pixels == nullptr) return false;

  // The picture's top row is the last one in memory.
  auto rowAddress = [&](JDIMENSION y) { return pixels + stride * (height - 1 - y); };
  if (cmyk) {
    JSAMPARRAY buffer =
        (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, width * 4, 1);
    const bool inverted = cinfo->saw_Adobe_marker;
    while (cinfo->output_scanline < height) {
      const JDIMENSION y = cinfo->output_scanline;
      if (jpeg_read_scanlines(cinfo, buffer, 1) != 1) return false;
      CmykRowToBgr(buffer[0], rowAddress(y), width, inverted);
    }
  } else {
    // Rows go straight into the target, several per call as the library produces them together.
    constexpr JDIMENSION kRowsPerCall = 16;
    JSAMPROW rows[kRowsPerCall];
    while (cinfo->output_scanline < height) {
      const JDIMENSION first = cinfo->output_scanline;
      const JDIMENSION count = height - first < kRowsPerCall ? height - first : kRowsPerCall;
      for (JDIMENSION i = 0; i < count; ++i) rows[i] = rowAddress(first + i);
      if (jpeg_read_scanlines(cinfo, rows, count) == 0) return false;
    }
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

// As Run: the long jump lands here, and the caller destroys the object.
bool RunHeader(jpeg_decompress_struct* cinfo, ErrorTrap* trap, std::FILE* file) {
  if (setjmp(trap->jump)) return false;
  jpeg_create_decompress(cinfo);
  jpeg_stdio_src(cinfo, file);
  return jpeg_read_header(cinfo, TRUE) == JPEG_HEADER_OK;
}

// The decompression object with its error trap, destroyed on every way out. Zeroed, so that
// destroying it is safe at whatever point the creation stopped.
struct Decompressor {
  Decompressor() {
    cinfo.err = jpeg_std_error(&trap.mgr);
    trap.mgr.error_exit = JpegErrorExit;
  }
  ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  ErrorTrap trap;
  jpeg_decompress_struct cinfo{};
};

bool Decode(const Input& input, int n, PixelTarget& target) {
  Decompressor d;
  return Run(&d.cinfo, &d.trap, &input, n, &target);
}

}  // namespace

int ReductionFor(int n) {
  if (n >= 8) return 8;
  if (n >= 4) return 4;
  if (n >= 2) return 2;
  return 1;
}

PixelSize ReducedSize(int width, int height, int n) {
  const int f = ReductionFor(n);
  return {(width + f - 1) / f, (height + f - 1) / f};
}

bool DecodeJpegMemory(const std::uint8_t* data, std::size_t length, int n, PixelTarget& target,
                      std::uint64_t maxPixels) {
  return Decode({data, length, nullptr, maxPixels}, n, target);
}

namespace {

struct Closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, Closer>;

}  // namespace

bool DecodeJpegFile(const char* path, int n, PixelTarget& target) {
  File file(std::fopen(path, "rb"));
  if (!file) return false;
  // The library's stdio source asks for 4 KiB at a time; a larger stream buffer turns a photo's
  // hundreds of small reads into a few dozen, which on a 3 MB file is most of the gap to decoding
  // from memory.
  constexpr std::size_t kStreamBuffer = 64 * 1024;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kStreamBuffer]);
  if (buffer) std::setvbuf(file.get(), buffer.get(), _IOFBF, kStreamBuffer);
  return Decode({nullptr, 0, file.get(), kAnyPixelCount}, n, target);
}

std::optional<PixelSize> JpegFileFrameSize(const char* path) {
  const File file(std::fopen(path, "rb"));
  if (!file) return std::nullopt;
  Decompressor d;
  if (!RunHeader(&d.cinfo, &d.trap, file.get())) return std::nullopt;
  return PixelSize{static_cast<int>(d.cinfo.image_width), static_cast<int>(d.cinfo.image_height)};
}

}  // namespace picture
