/*
 * Measures C streams and reads them whole into memory, reporting failed seeks, tells and short
 * reads as false or an empty optional. ReadWhole depends on LengthOf, which seeks to the end,
 * takes the position there and rewinds, so wherever the stream stood before is lost.
 */
#include "picture/c_file.h"

#include <mutex>

#include "exif/file_byte_source.h"

#include <limits>
#include <new>

namespace picture {

bool SeekTo(std::FILE* file, std::uint64_t position) {
  // The seek calls take signed offsets: a larger value would turn negative in the cast.
  if (position > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
#ifdef _WIN32
  return _fseeki64(file, static_cast<__int64>(position), SEEK_SET) == 0;
#else
  return fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0;
#endif
}

std::optional<std::uint64_t> PositionOf(std::FILE* file) {
#ifdef _WIN32
  const __int64 position = _ftelli64(file);
#else
  const off_t position = ftello(file);
#endif
  if (position < 0) return std::nullopt;
  return static_cast<std::uint64_t>(position);
}

std::optional<std::uint64_t> LengthOf(std::FILE* file) {
#ifdef _WIN32
  if (_fseeki64(file, 0, SEEK_END) != 0) return std::nullopt;
#else
  if (fseeko(file, 0, SEEK_END) != 0) return std::nullopt;
#endif
  const auto length = PositionOf(file);
  if (!length || !SeekTo(file, 0)) return std::nullopt;
  return length;
}

std::optional<std::vector<std::uint8_t>> ReadWhole(std::FILE* file, std::uint64_t maxBytes) {
  const auto length = LengthOf(file);
  if (!length || *length > maxBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(*length));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  // A file that shrank since it was measured fails here, while an empty one passes as an empty
  // vector.
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return std::nullopt;
  return bytes;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const char* path, std::uint64_t maxBytes) {
  // Declared before the file, so destroyed after it: the stream is closed before the lock is
  // released.
  const std::lock_guard<std::mutex> opened(FileOpenLock());
  const CFile file = OpenForReading(path);
  if (!file) return std::nullopt;
  return ReadWhole(file.get(), maxBytes);
}

}  // namespace picture
