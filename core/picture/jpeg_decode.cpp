#include "picture/jpeg_decode.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <jpeglib.h>

#include "picture/file_source.h"
#include "picture/jpeg_error.h"
#include "picture/memory_source.h"
#include "picture/ycc_turn.h"

#ifndef JCS_EXTENSIONS
#error "libjpeg-turbo is needed: rows are asked for in BGR order"
#endif

namespace picture {
namespace {

constexpr long kMaxFrameMemory = 256L * 1024 * 1024;

// Rows the library writes into a band before they are turned into place. Each stored column of a band
// becomes a run of this many pixels in one upright row, and a photo's upright rows lie far apart in
// memory: the longer the runs, the fewer times each row is gone back to. 128 rows of a 6000-pixel
// photo are 3 MB, against the picture's 72.
constexpr JDIMENSION kBandRows = 128;
// Where stored rows stay rows, only mirrored, nothing is gained by waiting for more of them: a band of
// a few rows is turned while the processor still holds what the library wrote.
constexpr JDIMENSION kMirroredBandRows = 8;
// The library's raw rows take a byte and a half a pixel where converted ones take four, so a band of
// them can be taller and its runs longer: each upright row is gone back to, and its memory page
// looked up again, half as often. 256 rows of a 6000-pixel photo are 2.3 MB.
constexpr JDIMENSION kRawBandRows = kMaxYccBandRows;

struct Input {
  const std::uint8_t* data;
  std::size_t length;
  std::FILE* file;  // null for memory input
  JOCTET* fileBuffer;
  std::uint64_t fileLength;  // the bytes of the file from where it stands that are the JPEG
  std::uint64_t maxPixels;
};

// CMYK from the library, converted to BGR, `step` (3 or 4) bytes a pixel. Photoshop stores the inks inverted
// (255 is no ink) and says so with its Adobe marker; without the marker the values are the inks themselves.
void CmykRowToBgr(const JSAMPLE* cmyk, std::uint8_t* bgr, JDIMENSION width, bool inverted, std::size_t step) {
  const auto light = [inverted](JSAMPLE ink) { return inverted ? unsigned{ink} : 255u - ink; };
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += step) {
    const unsigned white = light(cmyk[3]);
    bgr[0] = static_cast<std::uint8_t>((light(cmyk[2]) * white + 127) / 255);
    bgr[1] = static_cast<std::uint8_t>((light(cmyk[1]) * white + 127) / 255);
    bgr[2] = static_cast<std::uint8_t>((light(cmyk[0]) * white + 127) / 255);
  }
}

// The decompression object with its error trap, destroyed on every way out. Zeroed, so that
// destroying it is safe at whatever point the creation stopped.
struct Decompressor {
  Decompressor() = default;
  ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  jpeg_decompress_struct cinfo{};
  JpegErrorTrap trap{cinfo};
};

struct Closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, Closer>;

// Offsets in a raw file can lie past 2 GiB, beyond what a long reaches on Windows.
bool SeekTo(std::FILE* file, std::uint64_t offset) {
#ifdef _WIN32
  return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

}  // namespace

struct JpegDecode::State {
  enum class Phase { kNew, kInput, kOutput, kComplete, kFailed };

  // The file and its block buffer outlive the library object, which reads from them to the end.
  File file;
  std::unique_ptr<JOCTET[]> fileBuffer;
  Decompressor d;
  Phase phase = Phase::kNew;
  std::unique_ptr<TurnedTarget> turned;
  bool cmyk = false;
  JSAMPARRAY cmykRow = nullptr;
  // Rows decoded ahead of their turn, four bytes a pixel (BGRX), for the orientations whose rows are
  // not upright rows as they are; null otherwise.
  JSAMPROW band[kBandRows] = {};
  JDIMENSION bandRows = kBandRows;
  std::size_t bandPitch = 0;
  // For a colour photo whose rows are not upright rows as they are, the library's raw output
  // instead: a band of each component's rows, converted on their way into place. rawRead is the
  // luma rows one read gives, 0 when the library converts; rawReads the reads a band takes.
  JSAMPROW raw[3][kRawBandRows] = {};
  JDIMENSION rawRead = 0;
  JDIMENSION rawReads = 0;
  JDIMENSION rawPerRead[3] = {};
  JSAMPLE* rawScratch = nullptr;
  int across = 1;
  int down = 1;
};

namespace {

using State = JpegDecode::State;
using Phase = State::Phase;

// Whether the library's raw output can be converted on its way into place: YCbCr whose luma has
// the largest sampling and whose chroma components, as the library scales them for the output, each
// cover 1 or 2 luma samples across and down, alike. Other layouts go through the library's
// conversion.
bool RawTurnable(const jpeg_decompress_struct* cinfo, int* across, int* down) {
  if (cinfo->jpeg_color_space != JCS_YCbCr || cinfo->num_components != 3) return false;
  const jpeg_component_info* c = cinfo->comp_info;
  const int wide = cinfo->max_h_samp_factor * cinfo->min_DCT_scaled_size;
  const int tall = cinfo->max_v_samp_factor * cinfo->min_DCT_scaled_size;
  if (c[0].h_samp_factor * c[0].DCT_scaled_size != wide ||
      c[0].v_samp_factor * c[0].DCT_scaled_size != tall) {
    return false;
  }
  const int chromaWide = c[1].h_samp_factor * c[1].DCT_scaled_size;
  const int chromaTall = c[1].v_samp_factor * c[1].DCT_scaled_size;
  if (c[2].h_samp_factor * c[2].DCT_scaled_size != chromaWide ||
      c[2].v_samp_factor * c[2].DCT_scaled_size != chromaTall) {
    return false;
  }
  const auto ratio = [](int luma, int chroma) {
    return chroma > 0 && luma % chroma == 0 ? luma / chroma : 0;
  };
  *across = ratio(wide, chromaWide);
  *down = ratio(tall, chromaTall);
  return (*across == 1 || *across == 2) && (*down == 1 || *down == 2) && kRawBandRows % tall == 0;
}

// These run inside the error trap, whose jump back skips their frames: they own nothing with a
// destructor, and all they allocate belongs to the decompression object's pools, which the state's
// owner destroys.
bool BeginTrapped(State* s, const Input* input, int n) {
  jpeg_decompress_struct* const cinfo = &s->d.cinfo;

  jpeg_create_decompress(cinfo);
  // Progressive and multi-scan pictures hold every coefficient of the frame while they decode. The
  // frame size is file data: a 1 KB file can declare 30000 x 30000 and make the library fill 2.6 GB
  // for half a minute. Past this budget the library gives up at once (it has no disk backing);
  // 256 MiB still holds a progressive photo of about 85 megapixels.
  cinfo->mem->max_memory_to_use = kMaxFrameMemory;
  if (input->file) {
    UseFileSource(cinfo, input->file, input->fileBuffer, kFileBlockBytes, input->fileLength);
  } else {
    UseMemorySource(cinfo, input->data, input->length);
  }
  jpeg_read_header(cinfo, TRUE);

  cinfo->scale_num = 1;
  cinfo->scale_denom = static_cast<unsigned>(ReductionFor(n));
  cinfo->dct_method = JDCT_IFAST;
  cinfo->do_fancy_upsampling = FALSE;
  // Rows that are turned on their way into place come four bytes a pixel: the turning moves whole
  // words, and the library writes them as fast as three-byte ones.
  const bool banded = !KeepsRowsWhole(s->turned->orientation());
  switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB: cinfo->out_color_space = banded ? JCS_EXT_BGRX : JCS_EXT_BGR; break;
    case JCS_CMYK:
    case JCS_YCCK:
      cinfo->out_color_space = JCS_CMYK;
      s->cmyk = true;
      break;
    default: return false;  // components of unknown meaning: nothing to show them as
  }
  // Before the library starts, which for a progressive file means setting up the whole frame.
  jpeg_calc_output_dimensions(cinfo);
  const bool raw = banded && YccTurnsUsed() && RawTurnable(cinfo, &s->across, &s->down);
  cinfo->raw_data_out = raw ? TRUE : FALSE;
  if (std::uint64_t{cinfo->output_width} * cinfo->output_height > input->maxPixels) return false;
  // The library would read every scan of a progressive file inside jpeg_start_decompress. In its
  // buffered mode the scans are read here one row of blocks at a time instead, and the one output
  // pass over the last of them is the same as the library's own.
  const bool scans = jpeg_has_multiple_scans(cinfo);
  cinfo->buffered_image = scans ? TRUE : FALSE;
  jpeg_start_decompress(cinfo);

  const JDIMENSION width = cinfo->output_width;
  if (!s->turned->Allocate({static_cast<int>(width), static_cast<int>(cinfo->output_height)})) return false;
  const auto common = reinterpret_cast<j_common_ptr>(cinfo);
  if (s->cmyk) s->cmykRow = (*cinfo->mem->alloc_sarray)(common, JPOOL_IMAGE, width * 4, 1);
  if (raw) {
    // Each row readable past its blocks, as the conversion reads in whole steps, and zeroed there;
    // the library writes the blocks.
    s->rawRead = static_cast<JDIMENSION>(cinfo->max_v_samp_factor * cinfo->min_DCT_scaled_size);
    // Columns gather a tall band for long runs; rows that stay rows go a row of blocks at a time,
    // while the cache still holds it.
    const bool columns = SwapsSides(s->turned->orientation());
    s->rawReads = columns ? kRawBandRows / s->rawRead : 1;
    if (!columns) {
      s->rawScratch = static_cast<JSAMPLE*>(
          (*cinfo->mem->alloc_large)(common, JPOOL_IMAGE, YccMirrorBytes(static_cast<int>(width))));
    }
    for (int c = 0; c < 3; ++c) {
      const jpeg_component_info& component = cinfo->comp_info[c];
      const std::size_t blocks = std::size_t{component.width_in_blocks} * component.DCT_scaled_size;
      const std::size_t pitch = (blocks + 64 + 63) & ~std::size_t{63};
      s->rawPerRead[c] = static_cast<JDIMENSION>(component.v_samp_factor * component.DCT_scaled_size);
      const JDIMENSION rows = s->rawReads * s->rawPerRead[c];
      auto* block = static_cast<JSAMPLE*>((*cinfo->mem->alloc_large)(common, JPOOL_IMAGE, pitch * rows));
      for (JDIMENSION i = 0; i < rows; ++i) {
        s->raw[c][i] = block + pitch * i;
        std::memset(s->raw[c][i] + blocks, 0, pitch - blocks);
      }
    }
  } else if (banded) {
    s->bandRows = SwapsSides(s->turned->orientation()) ? kBandRows : kMirroredBandRows;
    s->bandPitch = (std::size_t{width} * 4 + 63) & ~std::size_t{63};
    auto* block =
        static_cast<JSAMPLE*>((*cinfo->mem->alloc_large)(common, JPOOL_IMAGE, s->bandPitch * s->bandRows));
    for (JDIMENSION i = 0; i < s->bandRows; ++i) s->band[i] = block + s->bandPitch * i;
  }
  s->phase = scans ? Phase::kInput : Phase::kOutput;
  return true;
}

JpegDecode::Progress AdvanceTrapped(State* s, const std::function<bool()>* pause) {
  jpeg_decompress_struct* const cinfo = &s->d.cinfo;

  const auto paused = [pause] { return *pause && (*pause)(); };
  if (s->phase == Phase::kInput) {
    while (!jpeg_input_complete(cinfo)) {
      // Only a suspending source suspends, and neither of ours does.
      if (jpeg_consume_input(cinfo) == JPEG_SUSPENDED) return JpegDecode::Progress::kFailed;
      if (paused()) return JpegDecode::Progress::kPaused;
    }
    jpeg_start_output(cinfo, cinfo->input_scan_number);
    s->phase = Phase::kOutput;
  }

  const JDIMENSION width = cinfo->output_width;
  const JDIMENSION height = cinfo->output_height;
  TurnedTarget& turned = *s->turned;
  // One row, or as many as the library produces together, into rows[0..count).
  const auto read = [s, cinfo, width](JSAMPROW* rows, JDIMENSION count) -> JDIMENSION {
    if (!s->cmyk) return jpeg_read_scanlines(cinfo, rows, count);
    if (jpeg_read_scanlines(cinfo, s->cmykRow, 1) != 1) return 0;
    CmykRowToBgr(s->cmykRow[0], rows[0], width, cinfo->saw_Adobe_marker, s->band[0] != nullptr ? 4 : 3);
    return 1;
  };
  while (s->rawRead != 0 && cinfo->output_scanline < height) {
    const JDIMENSION first = cinfo->output_scanline;
    JDIMENSION rows = 0;
    while (rows < s->rawReads * s->rawRead && cinfo->output_scanline < height) {
      const JDIMENSION reads = rows / s->rawRead;
      JSAMPARRAY planes[3];
      for (int c = 0; c < 3; ++c) planes[c] = s->raw[c] + reads * s->rawPerRead[c];
      if (jpeg_read_raw_data(cinfo, planes, s->rawRead) != s->rawRead) return JpegDecode::Progress::kFailed;
      rows += s->rawRead;
    }
    const int count = static_cast<int>(rows < height - first ? rows : height - first);
    turned.PutYccRows(static_cast<int>(first), YccBand{s->raw[0], s->raw[1], s->raw[2], s->across, s->down,
                                                       static_cast<int>(width), count, s->rawScratch});
    if (cinfo->output_scanline < height && paused()) return JpegDecode::Progress::kPaused;
  }
  while (cinfo->output_scanline < height) {
    const JDIMENSION first = cinfo->output_scanline;
    const JDIMENSION most = s->band[0] == nullptr ? kBandRows : s->bandRows;
    const JDIMENSION count = height - first < most ? height - first : most;
    if (s->band[0] == nullptr) {
      // Rows go straight into the target, several per call as the library produces them together.
      JSAMPROW rows[kBandRows];
      for (JDIMENSION i = 0; i < count; ++i) rows[i] = turned.DirectRow(static_cast<int>(first + i));
      if (read(rows, count) == 0) return JpegDecode::Progress::kFailed;
    } else {
      JDIMENSION got = 0;
      while (got < count) {
        const JDIMENSION more = read(s->band + got, count - got);
        if (more == 0) return JpegDecode::Progress::kFailed;
        got += more;
      }
      turned.PutRows(static_cast<int>(first), static_cast<int>(got), s->band[0], s->bandPitch, 4);
    }
    if (cinfo->output_scanline < height && paused()) return JpegDecode::Progress::kPaused;
  }
  if (cinfo->buffered_image) jpeg_finish_output(cinfo);
  jpeg_finish_decompress(cinfo);
  return JpegDecode::Progress::kComplete;
}

bool HeaderTrapped(jpeg_decompress_struct* cinfo, std::FILE* file) {
  jpeg_create_decompress(cinfo);
  jpeg_stdio_src(cinfo, file);
  return jpeg_read_header(cinfo, TRUE) == JPEG_HEADER_OK;
}

bool Begin(State* s, const Input* input, int n) {
  bool begun = false;
  return s->d.trap.Guarded([&] { begun = BeginTrapped(s, input, n); }) && begun;
}

JpegDecode::Progress Advance(State* s, const std::function<bool()>* pause) {
  JpegDecode::Progress progress = JpegDecode::Progress::kFailed;
  return s->d.trap.Guarded([&] { progress = AdvanceTrapped(s, pause); }) ? progress
                                                                         : JpegDecode::Progress::kFailed;
}

}  // namespace

JpegDecode::JpegDecode() : m_state(std::make_unique<State>()) {}

JpegDecode::~JpegDecode() = default;

namespace {

bool StartWith(State* s, const Input& input, int n, PixelTarget& target, Orientation orientation) {
  s->turned = std::make_unique<TurnedTarget>(target, orientation);
  if (Begin(s, &input, n)) return true;
  s->phase = Phase::kFailed;
  return false;
}

}  // namespace

bool JpegDecode::StartMemory(const std::uint8_t* data, std::size_t length, int n, PixelTarget& target,
                             std::uint64_t maxPixels, Orientation orientation) {
  if (m_state->phase != Phase::kNew) return false;
  return StartWith(m_state.get(), Input{data, length, nullptr, nullptr, 0, maxPixels}, n, target,
                   orientation);
}

bool JpegDecode::StartFile(const char* path, int n, PixelTarget& target, Orientation orientation,
                           FileSpan span, std::uint64_t maxPixels) {
  State& s = *m_state;
  if (s.phase != Phase::kNew) return false;
  s.file.reset(std::fopen(path, "rb"));
  if (s.file && span.offset > 0 && !SeekTo(s.file.get(), span.offset)) s.file.reset();
  if (s.file) s.fileBuffer.reset(new (std::nothrow) JOCTET[kFileBlockBytes]);
  if (!s.fileBuffer) {
    s.phase = Phase::kFailed;
    return false;
  }
  // Whole blocks go from the system straight into the buffer; a stream buffer would copy each again.
  std::setvbuf(s.file.get(), nullptr, _IONBF, 0);
  return StartWith(&s, Input{nullptr, 0, s.file.get(), s.fileBuffer.get(), span.length, maxPixels}, n, target,
                   orientation);
}

JpegDecode::Progress JpegDecode::Continue(const std::function<bool()>& pause) {
  switch (m_state->phase) {
    case Phase::kComplete: return Progress::kComplete;
    case Phase::kNew:
    case Phase::kFailed: return Progress::kFailed;
    case Phase::kInput:
    case Phase::kOutput: break;
  }
  const Progress progress = Advance(m_state.get(), &pause);
  if (progress == Progress::kComplete) m_state->phase = Phase::kComplete;
  if (progress == Progress::kFailed) m_state->phase = Phase::kFailed;
  return progress;
}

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
                      std::uint64_t maxPixels, Orientation orientation) {
  JpegDecode decode;
  return decode.StartMemory(data, length, n, target, maxPixels, orientation) &&
         decode.Continue() == JpegDecode::Progress::kComplete;
}

bool DecodeJpegFile(const char* path, int n, PixelTarget& target, Orientation orientation, FileSpan span,
                    std::uint64_t maxPixels) {
  JpegDecode decode;
  return decode.StartFile(path, n, target, orientation, span, maxPixels) &&
         decode.Continue() == JpegDecode::Progress::kComplete;
}

std::optional<PixelSize> JpegFileFrameSize(const char* path) {
  const File file(std::fopen(path, "rb"));
  if (!file) return std::nullopt;
  Decompressor d;
  bool read = false;
  if (!d.trap.Guarded([&] { read = HeaderTrapped(&d.cinfo, file.get()); }) || !read) return std::nullopt;
  return PixelSize{static_cast<int>(d.cinfo.image_width), static_cast<int>(d.cinfo.image_height)};
}

}  // namespace picture
