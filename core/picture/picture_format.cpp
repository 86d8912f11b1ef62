/*
 * Picks a decoder for a photo and reads the picture's pixel size, both from header bytes with no
 * pixel decoded. DeclaredSize matches a signature, then hands the same source to that format's
 * reader, which rereads from offset 0 and passes its two numbers through one shared range check.
 * The functions that take a path wrap the file in a source lending small windows of it. A file
 * that can't be opened or is empty goes to the JPEG decoder, or gets no size.
 */
#include "picture/picture_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "exif/source_reads.h"

namespace picture {
namespace {

using source_reads::CopyAt;

// TIFF's own numbers: the tags of the two fields wanted, and the types a side may be stored as, 16
// or 32 bits.
constexpr std::uint16_t kTagImageWidth = 0x0100;
constexpr std::uint16_t kTagImageLength = 0x0101;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;

// A GIF's blocks between the screen and the first image: extensions, each a run of sub-blocks. A
// file of nothing but extensions is refused after this many, so that the walk is bounded.
constexpr int kMostGifExtensions = 4096;
// Counted afresh for each extension, so a long chain of sub-blocks is given up too.
constexpr int kMostGifSubBlocks = 1 << 20;
// The most a file source lends at once: the headers' fields are a few bytes each.
constexpr std::size_t kHeadWindow = 4096;

// The ending must be given in lower case, since capitals are folded in the name alone. Just A to Z
// are folded, whatever the locale.
bool EndsWithNoCase(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  const std::string_view tail = name.substr(name.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ending[i]) return false;
  }
  return true;
}

// Takes 64-bit sides so that a 32-bit field is compared before it is narrowed: a declared
// 0x80000000 gives nothing instead of a negative int. There is no limit on the pixel count here;
// that is left to the caller.
std::optional<PixelSize> Sized(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return std::nullopt;
  return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

// Expects the signature to have been matched already, as DeclaredSize does; it checks the chunk
// type itself.
std::optional<PixelSize> PngSize(ByteSource& source) {
  // The signature, then IHDR, which the format puts first: length 13, type, width, height.
  std::uint8_t head[24];
  if (!CopyAt(source, 0, sizeof head, head)) return std::nullopt;
  if (std::memcmp(head + 12, "IHDR", 4) != 0) return std::nullopt;
  return Sized(source_reads::BigEndian(head + 16, 4), source_reads::BigEndian(head + 20, 4));
}

// Walks from block to block up to the first image. A GIF that ends or breaks off before one gives
// nothing, even though its screen size was readable.
std::optional<PixelSize> GifSize(ByteSource& source) {
  std::uint8_t screen[13];
  if (!CopyAt(source, 0, sizeof screen, screen)) return std::nullopt;
  const auto little16 = [](const std::uint8_t* at) {
    return std::uint64_t{at[0]} | std::uint64_t{at[1]} << 8;
  };
  std::uint64_t at = sizeof screen;
  // The low three bits n stand for a table of 2^(n+1) colours of three bytes: n = 7 gives 3 << 8 =
  // 768 bytes, so the first block is at 13 + 768 = 781.
  if (screen[10] & 0x80) at += 3u << ((screen[10] & 7) + 1);  // the global colour table
  for (int extensions = 0; extensions < kMostGifExtensions; ++extensions) {
    std::uint8_t introducer[2];
    if (!CopyAt(source, at, 1, introducer)) return std::nullopt;
    if (introducer[0] == 0x2C) {  // the first image: left, top, width, height
      std::uint8_t image[9];
      if (!CopyAt(source, at + 1, sizeof image, image)) return std::nullopt;
      // An image may reach past its screen: with a screen 100 wide and an image 90 wide placed at
      // 20, the width is 110. Two 16-bit fields are added in 64 bits, so the sum can't wrap.
      return Sized(std::max(little16(screen + 6), little16(image + 0) + little16(image + 4)),
                   std::max(little16(screen + 8), little16(image + 2) + little16(image + 6)));
    }
    // 0x21 opens an extension; any other byte, the trailer included, ends the walk. The label
    // after it is read just to prove it is there, as every kind of extension is skipped the same
    // way.
    if (introducer[0] != 0x21 || !CopyAt(source, at + 1, 1, introducer + 1)) return std::nullopt;
    at += 2;
    for (int blocks = 0;; ++blocks) {
      std::uint8_t length;
      if (blocks == kMostGifSubBlocks || !CopyAt(source, at, 1, &length)) return std::nullopt;
      // Steps over the length byte and its data. A length of 0 ends the extension, and its own
      // byte has to be passed first so that the next introducer is read from the right place.
      at += 1 + std::uint64_t{length};
      if (length == 0) break;
    }
  }
  return std::nullopt;
}

// Goes through the first IFD alone. All offsets are kept in 64 bits, so a directory offset near 4
// GB plus its entries doesn't wrap round to the start of the file.
std::optional<PixelSize> TiffSize(ByteSource& source) {
  std::uint8_t header[8];
  if (!CopyAt(source, 0, sizeof header, header) || !source_reads::IsTiffHeader(header)) return std::nullopt;
  const bool motorola = header[0] == 'M';
  // Builds a number from its most significant byte down, whichever end that is: 00 01 after an MM
  // header and 01 00 after an II header both give 1.
  const auto number = [motorola](const std::uint8_t* at, unsigned bytes) {
    std::uint64_t value = 0;
    for (unsigned i = 0; i < bytes; ++i) value = value << 8 | at[motorola ? i : bytes - 1 - i];
    return value;
  };
  const std::uint64_t ifd = number(header + 4, 4);
  std::uint8_t count[2];
  if (!CopyAt(source, ifd, 2, count)) return std::nullopt;
  std::uint64_t width = 0, height = 0;
  for (std::uint64_t i = 0, entries = number(count, 2); i < entries; ++i) {
    std::uint8_t entry[12];
    // Entries of 12 bytes follow the two-byte count: with the IFD at 8, entry 1 is at 8 + 2 + 12 =
    // 22.
    if (!CopyAt(source, ifd + 2 + 12 * i, sizeof entry, entry)) return std::nullopt;
    const std::uint64_t tag = number(entry, 2), type = number(entry + 2, 2);
    if (tag != kTagImageWidth && tag != kTagImageLength) continue;
    // A single SHORT or LONG fits in the entry's last four bytes; with more values those bytes
    // could be an offset instead.
    if (number(entry + 4, 4) != 1) return std::nullopt;
    std::uint64_t value;
    if (type == kTypeShort) {
      // A SHORT fills the first two of the four value bytes in either byte order. Read as four, a
      // big-endian 4000 would come out as 4000 << 16.
      value = number(entry + 8, 2);
    } else if (type == kTypeLong) {
      value = number(entry + 8, 4);
    } else {
      return std::nullopt;
    }
    (tag == kTagImageWidth ? width : height) = value;
  }
  // A tag that never turned up has left its side at 0, which Sized refuses. If a tag is repeated,
  // the last one counts.
  return Sized(width, height);
}

// A file read where it is asked, through the C runtime, which shares it: a header is read while a
// decoder on another thread may have the same file open, and the EXIF reader's source opens its file
// for itself alone.
class SharedFileSource final : public ByteSource {
 public:
  // The size is found by seeking to the end; it stays 0 when the open or that seek fails, and
  // IsOpen then says no.
  explicit SharedFileSource(const char* path) : m_file(std::fopen(path, "rb")) {
    if (m_file && Seek(0, SEEK_END)) m_size = Tell();
  }
  bool IsOpen() const { return m_file && m_size > 0; }
  std::uint64_t Size() const override { return m_size; }
  // May lend less than asked for, at most kHeadWindow bytes and never past the end. The bytes lie
  // in m_held, so the next Fetch overwrites them.
  LentBytes Fetch(std::uint64_t offset, std::size_t length) override {
    if (!m_file || offset >= m_size) return {};
    // The test above keeps m_size - offset from going below zero. The minimum is taken in 64 bits,
    // before the cast to a size_t that may have 32.
    length = static_cast<std::size_t>(std::min<std::uint64_t>({length, m_size - offset, kHeadWindow}));
    m_held.resize(length);
    if (!Seek(offset, SEEK_SET)) return {};
    return {m_held.data(), std::fread(m_held.data(), 1, length, m_file.get())};
  }

 private:
  // unique_ptr doesn't call its deleter for a null pointer, so a failed open never reaches fclose.
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
#ifdef _WIN32
  // The 64-bit calls are needed because long, which fseek and ftell use, has 32 bits on Windows.
  bool Seek(std::uint64_t offset, int from) {
    return _fseeki64(m_file.get(), static_cast<__int64>(offset), from) == 0;
  }
  std::uint64_t Tell() { return static_cast<std::uint64_t>(_ftelli64(m_file.get())); }
#else
  bool Seek(std::uint64_t offset, int from) {
    return fseeko(m_file.get(), static_cast<off_t>(offset), from) == 0;
  }
  std::uint64_t Tell() { return static_cast<std::uint64_t>(ftello(m_file.get())); }
#endif

  std::unique_ptr<std::FILE, Closer> m_file;
  std::uint64_t m_size = 0;
  std::vector<std::uint8_t> m_held;
};

}  // namespace

bool IsGif(ByteSource& source) {
  std::uint8_t head[6];
  return CopyAt(source, 0, sizeof head, head) &&
         (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0);
}

// `gif` is looked at first and overrides whatever the container says.
PictureDecoder DecoderFor(ExifContainer container, bool gif, std::string_view name) {
  if (gif) return PictureDecoder::kWic;
  switch (container) {
    case ExifContainer::kHeif: return PictureDecoder::kHeif;
    case ExifContainer::kPng: return PictureDecoder::kWic;
    case ExifContainer::kWebp: return PictureDecoder::kWebp;
    case ExifContainer::kTiff:
      // SHOT.TIF goes to the system's component, while shot.dng with the same header goes to the
      // JPEG decoder.
      return EndsWithNoCase(name, ".tif") || EndsWithNoCase(name, ".tiff") ? PictureDecoder::kWic
                                                                           : PictureDecoder::kJpeg;
    // Listed without a default label, so that a compiler which warns of unhandled enumerators
    // points here when one is added.
    case ExifContainer::kJpeg:
    case ExifContainer::kRaf:
    case ExifContainer::kCr3:
    case ExifContainer::kUnknown: break;
  }
  return PictureDecoder::kJpeg;
}

PictureDecoder DecoderForFile(const char* path) {
  SharedFileSource source(path);
  if (!source.IsOpen()) return PictureDecoder::kJpeg;
  const bool gif = IsGif(source);
  return DecoderFor(SniffContainer(source), gif, path);
}

// Asks for eight bytes before any test, so a shorter file gets no size even if it starts as a GIF.
std::optional<PixelSize> DeclaredSize(ByteSource& source) {
  std::uint8_t head[8];
  if (!CopyAt(source, 0, sizeof head, head)) return std::nullopt;
  if (std::memcmp(head, "\x89PNG\r\n\x1A\n", 8) == 0) return PngSize(source);
  if (IsGif(source)) return GifSize(source);
  if (source_reads::IsTiffHeader(head)) return TiffSize(source);
  return std::nullopt;
}

// The result is in pixels; it is not the file's length in bytes.
std::optional<PixelSize> DeclaredFileSize(const char* path) {
  SharedFileSource source(path);
  if (!source.IsOpen()) return std::nullopt;
  return DeclaredSize(source);
}

}  // namespace picture
