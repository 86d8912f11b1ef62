#include "picture/memory_source.h"

namespace picture {
namespace {

void DoNothing(j_decompress_ptr) {}

boolean FillWithEndOfImage(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<MemorySource*>(cinfo->src);
  source->endOfImage[0] = 0xFF;
  source->endOfImage[1] = JPEG_EOI;
  source->pub.next_input_byte = source->endOfImage;
  source->pub.bytes_in_buffer = 2;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* source = cinfo->src;
  // A marker's length can point past the data; the skip then ends at the data's end and the next
  // read meets the end-of-image marker.
  const std::size_t skip = static_cast<unsigned long>(count) < source->bytes_in_buffer
                               ? static_cast<std::size_t>(count)
                               : source->bytes_in_buffer;
  source->next_input_byte += skip;
  source->bytes_in_buffer -= skip;
}

}  // namespace

void UseMemorySource(j_decompress_ptr cinfo, const std::uint8_t* data, std::size_t length) {
  if (cinfo->src == nullptr) {
    auto* source = static_cast<MemorySource*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(MemorySource)));
    source->endOfImage = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, 2));
    cinfo->src = &source->pub;
  }
  jpeg_source_mgr* source = cinfo->src;
  source->init_source = DoNothing;
  source->fill_input_buffer = FillWithEndOfImage;
  source->skip_input_data = SkipInputData;
  source->resync_to_restart = jpeg_resync_to_restart;
  source->term_source = DoNothing;
  source->next_input_byte = data;
  source->bytes_in_buffer = length;
}

}  // namespace picture
