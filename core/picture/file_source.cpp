#include "picture/file_source.h"

// After jpeglib.h, which it extends.
#include <jerror.h>

namespace picture {
namespace {

void DoNothing(j_decompress_ptr) {}

// The next block, straight from the file; 0 at its end.
std::size_t ReadBlock(FileSource* source) {
  if (source->endOfFile) return 0;
  const std::size_t wanted =
      source->left < source->capacity ? static_cast<std::size_t>(source->left) : source->capacity;
  const std::size_t count = wanted > 0 ? std::fread(source->buffer, 1, wanted, source->file) : 0;
  source->endOfFile = count < source->capacity;
  source->left -= count;
  if (count > 0) {
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = count;
    source->startOfFile = false;
  }
  return count;
}

boolean FillFromFile(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<FileSource*>(cinfo->src);
  if (ReadBlock(source) > 0) return TRUE;
  if (source->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
  WARNMS(cinfo, JWRN_JPEG_EOF);
  source->buffer[0] = 0xFF;
  source->buffer[1] = JPEG_EOI;
  source->pub.next_input_byte = source->buffer;
  source->pub.bytes_in_buffer = 2;
  return TRUE;
}

// A marker's length can point past the end of the file; the skip then stops there, and the next read
// meets the end-of-image marker, rather than a fresh warning for every two bytes still to skip.
void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  auto* source = reinterpret_cast<FileSource*>(cinfo->src);
  auto left = static_cast<unsigned long>(count);
  while (left > source->pub.bytes_in_buffer) {
    left -= static_cast<unsigned long>(source->pub.bytes_in_buffer);
    source->pub.bytes_in_buffer = 0;
    if (ReadBlock(source) == 0) return;
  }
  source->pub.next_input_byte += left;
  source->pub.bytes_in_buffer -= left;
}

}  // namespace

void UseFileSource(j_decompress_ptr cinfo, std::FILE* file, JOCTET* buffer, std::size_t capacity,
                   std::uint64_t length) {
  if (cinfo->src == nullptr) {
    cinfo->src = static_cast<jpeg_source_mgr*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(FileSource)));
  }
  auto* source = reinterpret_cast<FileSource*>(cinfo->src);
  source->pub.init_source = DoNothing;
  source->pub.fill_input_buffer = FillFromFile;
  source->pub.skip_input_data = SkipInputData;
  source->pub.resync_to_restart = jpeg_resync_to_restart;
  source->pub.term_source = DoNothing;
  source->pub.next_input_byte = nullptr;
  source->pub.bytes_in_buffer = 0;
  source->file = file;
  source->buffer = buffer;
  source->capacity = capacity;
  source->left = length;
  source->startOfFile = true;
  source->endOfFile = false;
}

}  // namespace picture
