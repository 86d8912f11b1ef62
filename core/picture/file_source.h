// A libjpeg source manager that reads a file in large blocks straight into a buffer of the caller's.
// The library's own stdio source asks for 4 KiB at a time, and its Huffman decoder takes its fast
// path only while at least 512 bytes a block of the unit being decoded are in the buffer: 3 KiB for
// a 4:2:0 photo, so three quarters of every 4 KiB went through the slow path. Past the end of the
// file it warns once and supplies an end-of-image marker, as the stdio source does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// After <cstdio>: jpeglib.h uses FILE and size_t without declaring them.
#include <jpeglib.h>

namespace picture {

// What the decoder reads through: a whole photo of a few megabytes in a handful of reads, while a
// 100-megapixel photo still costs only this much beside its bitmap.
constexpr std::size_t kFileBlockBytes = 1024 * 1024;

struct FileSource {
  jpeg_source_mgr pub;  // first member: the library sees only this part
  std::FILE* file;
  JOCTET* buffer;
  std::size_t capacity;
  std::uint64_t left;  // bytes of the file that are still the JPEG's
  bool startOfFile;    // nothing read yet: an empty file is an error, not a short one
  bool endOfFile;
};

// Installs (on first use, in the object's permanent pool) and points the source at an open file,
// read from where it stands. buffer holds capacity bytes (at least 2) and must stay valid until the
// decode ends; the source never closes the file. Reads go through the C runtime's stream, so a file
// made unbuffered saves a copy of every block. Only `length` bytes from where the file stands are
// read: a JPEG inside a larger file ends where its span does.
void UseFileSource(j_decompress_ptr cinfo, std::FILE* file, JOCTET* buffer, std::size_t capacity,
                   std::uint64_t length = ~std::uint64_t{0});

}  // namespace picture
