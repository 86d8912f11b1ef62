// Writes the seed corpus of the EXIF reader's fuzzer into the folder given: photos laid out as cameras
// write them, in both byte orders, and the damaged layouts the reader has to survive. Built from code
// so that no binary sits in the repository and the seeds follow the fixture writer.
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/seed_files.h"
#include "fixture/chunk_builder.h"
#include "fixture/exif_builder.h"
#include "fixture/isobmff_builder.h"
#include "fixture/raw_builder.h"

namespace {

using namespace fixture;

std::vector<Entry> CameraIfd0() {
  return {Ascii(0x010F, "KAMVISTA"),
          Ascii(0x0110, "KV-1000"),
          Short(0x0112, 1),
          Rational(0x011A, 72, 1),
          Rational(0x011B, 72, 1),
          Short(0x0128, 2),
          Ascii(0x0131, "Firmware 1.00"),
          Ascii(0x0132, "2003:08:15 12:34:56"),
          Short(0x0213, 2),
          Long(0x0100, 2048),
          ExifPointer()};
}

// Every tag whose value has a format of its own, once, with a value a camera writes.
std::vector<Entry> CameraExif() {
  return {Rational(0x829A, 1, 125),
          Rational(0x829D, 28, 10),
          Short(0x8822, 2),
          Short(0x8827, 100),
          RawBytes(0x9000, kUndefined, 4, {'0', '2', '2', '0'}),
          Ascii(0x9003, "2003:08:15 12:34:56"),
          Ascii(0x9004, "2003:08:15 12:34:56"),
          RawBytes(0x9101, kUndefined, 4, {1, 2, 3, 0}),
          Rational(0x9102, 2, 1),
          SRational(0x9201, 6970, 1000),
          Rational(0x9202, 297, 100),
          SRational(0x9203, -150, 100),
          SRational(0x9204, -1, 3),
          Rational(0x9205, 297, 100),
          Rational(0x9206, 1500, 1000),
          Short(0x9207, 5),
          Short(0x9208, 0x0C),
          Short(0x9209, 1),
          Rational(0x920A, 79, 10),
          RawBytes(0xA000, kUndefined, 4, {'0', '1', '0', '0'}),
          Short(0xA001, 1),
          Long(0xA002, 2048),
          Long(0xA003, 1536),
          RawBytes(0xA300, kUndefined, 1, {3, 0, 0, 0}),
          RawBytes(0xA301, kUndefined, 1, {1, 0, 0, 0}),
          Short(0xA401, 0),
          Short(0xA402, 0),
          Short(0xA403, 1),
          Rational(0xA404, 0, 100),
          Short(0xA405, 38),
          Short(0xA406, 2),
          Short(0xA408, 1),
          Short(0xA409, 2),
          Short(0xA40A, 0),
          Short(0xA40C, 3),
          Undefined(0x9286, Bytes{'A', 'S', 'C', 'I', 'I', 0, 0, 0, 'f', 'u', 'z', 'z'}),
          Ascii(0x9290, "50")};
}

Tiff Camera(ByteOrder order, std::size_t thumbnail = 1500) {
  return Tiff(order)
      .Ifd0(CameraIfd0())
      .ExifIfd(CameraExif())
      .Ifd1({Short(0x0103, 6), Rational(0x011A, 72, 1), ThumbnailOffset(),
             ThumbnailLength(static_cast<std::uint32_t>(thumbnail))})
      .Thumbnail(FakeJpeg(thumbnail));
}

// One entry list per formatter, with the values at and past the edges of its table or arithmetic.
std::vector<Entry> EdgeValues() {
  std::vector<Entry> e;
  for (std::uint16_t code : {0, 1, 2, 3, 4, 9, 0x0A, 0x0B, 0x0F, 0x11, 0x17, 0x18, 0x19, 0xFF, 0x100})
    e.push_back(Short(0x9208, code));
  for (int apex : {-6, -5, 0, 6, 11, 12}) e.push_back(SRational(0x9201, apex * 100, 100));
  e.push_back(SRational(0x9201, 664, 100));             // a third stop: shown as a number of seconds
  e.push_back(SRational(0x9201, 1, 0));                 // no value
  e.push_back(SRational(0x9201, -2147483647 - 1, -1));  // the one quotient that overflows 32 bits
  e.push_back(SRational(0x9201, 2147483647, 1));        // far outside any camera's range
  e.push_back(Rational(0x9201, 4294967295u, 3));        // RATIONAL where SRATIONAL belongs
  e.push_back(Rational(0xA404, 0, 0));
  e.push_back(Rational(0xA404, 4294967295u, 1));
  e.push_back(SRational(0xA404, -3, 2));
  e.push_back(Rational(0x829A, 0, 1));
  e.push_back(Rational(0x829A, 1, 0));
  e.push_back(SRational(0x829A, -2147483647 - 1, -1));
  e.push_back(Rational(0x829A, 3, 4294967295u));
  e.push_back(SRational(0x011A, -72, 1));
  for (std::uint16_t v : {0, 8, 9, 0xFFFF}) e.push_back(Short(0x8822, v));
  for (std::uint16_t v : {0, 6, 7, 255}) e.push_back(Short(0x9207, v));
  for (std::uint16_t v : {0, 1, 2, 0xFFFF}) e.push_back(Short(0xA001, v));
  for (std::uint16_t v : {3, 4}) e.push_back(Short(0xA406, v));
  e.push_back(Long(0xA405, 65536));
  e.push_back(RawBytes(0x9101, kUndefined, 4, {4, 5, 6, 0}));
  e.push_back(RawBytes(0x9101, kUndefined, 4, {0, 0, 0, 6}));
  e.push_back(RawBytes(0x9101, kUndefined, 4, {0, 0, 0, 7}));
  e.push_back(RawBytes(0x9000, kUndefined, 4, {0, '2', '2', '0'}));
  e.push_back(RawBytes(0xA000, kByte, 4, {0xFF, 0xFF, 0xFF, 0xFF}));
  return e;
}

// Types and counts that fall outside what the walk shows: unknown types, counts and numbers past its
// limits, byte types, signed shorts, data beyond the payload.
std::vector<Entry> OddEntries() {
  return {Raw(0x0100, 0, 1, 5),
          Raw(0x0100, 11, 1, 5),
          Raw(0x0100, 0xFFFF, 1, 5),
          Raw(0x010E, kAscii, 16384, 8),
          Raw(0x010E, kAscii, 16385, 8),
          Raw(0x010E, kAscii, 20, 65536),
          Raw(0x010E, kAscii, 20, 65537),
          Raw(0x010E, kAscii, 20, 0xFFFFFFFF),
          RawBytes(0x0102, kByte, 4, {8, 8, 8, 0}),
          RawBytes(0x0102, kSByte, 3, {0x80, 0xFF, 0x7F, 0}),
          Raw(0x0102, kSShort, 1, 0xFFFF),
          Raw(0x0102, kSShort, 3, 8),
          Raw(0x0102, kShort, 2, 0x00020001),
          Raw(0x0102, kSLong, 1, 0x80000000),
          Raw(0x011A, kRational, 1, 0xFFF8),
          Raw(0x011A, kRational, 2, 8),
          Raw(0xA002, kShort, 1, 0x0000FFFF),
          Raw(0x0201, kLong, 1, 0xFFFFFFFF),
          Raw(0x0202, kLong, 1, 0x80000000)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  Seeds seeds;
  const auto add = [&](std::string name, Bytes bytes) {
    seeds.emplace_back(std::move(name), std::move(bytes));
  };

  try {
    const Bytes intel = JpegWithApp1(Camera(ByteOrder::kIntel));
    add("camera_intel", intel);
    add("camera_motorola", JpegWithApp1(Camera(ByteOrder::kMotorola)));
    add("camera_largest_thumbnail", JpegWithApp1(Camera(ByteOrder::kIntel, 32768)));
    add("camera_thumbnail_too_large", JpegWithApp1(Camera(ByteOrder::kMotorola, 32769)));
    add("edge_values_intel",
        JpegWithApp1(Tiff(ByteOrder::kIntel).Ifd0({ExifPointer()}).ExifIfd(EdgeValues())));
    add("edge_values_motorola",
        JpegWithApp1(Tiff(ByteOrder::kMotorola).Ifd0({ExifPointer()}).ExifIfd(EdgeValues())));
    add("odd_entries_intel", JpegWithApp1(Tiff(ByteOrder::kIntel).Ifd0(OddEntries())));
    add("odd_entries_motorola", JpegWithApp1(Tiff(ByteOrder::kMotorola).Ifd0(OddEntries())));

    // Long values: text with no end inside the payload, a maker note, code page 932 with 0x5C trail bytes.
    add("large_values",
        JpegWithApp1(Tiff(ByteOrder::kIntel)
                         .Ifd0({Ascii(0x010E, std::string(12000, 'd')), ExifPointer()})
                         .ExifIfd({Undefined(0x927C, Bytes(20000, 0x5A)),
                                   Undefined(0x9286, Bytes(3000, 0x20)), Ascii(0xA004, "DSC00001.WAV")})));
    Bytes unterminated =
        JpegWithApp1(Tiff(ByteOrder::kIntel).Ifd0({Ascii(0x010E, std::string(4000, 'x'))}), {});
    unterminated.back() = 'x';
    add("text_to_payload_end", unterminated);
    add("cp932_text", JpegWithApp1(Tiff(ByteOrder::kIntel)
                                       .Ifd0({Ascii(0x010E, "\x95\x5C\x8E\xA6\x83\x5C\x83\x74\x83\x67"),
                                              Ascii(0x013B, "\x82\xA9\x82\xDE\x82\xD1\x82\xB7\x82\xBD")})));

    // As many entries as a segment holds: the longest listing and the slowest walk.
    std::vector<Entry> many;
    for (std::uint32_t i = 0; i < 5400; ++i) many.push_back(Short(static_cast<std::uint16_t>(0xC000 + i), 1));
    add("most_entries", JpegWithApp1(Tiff(ByteOrder::kIntel).Ifd0(many)));

    // Pointer loops: the Exif IFD pointing at itself and at IFD0, and IFD0 named again as IFD1.
    add("exif_ifd_points_at_itself",
        JpegWithApp1(
            Tiff(ByteOrder::kIntel).Ifd0({ExifPointer()}).ExifIfd({Short(0x8827, 100), ExifPointer()})));
    add("exif_ifd_points_at_ifd0",
        JpegWithApp1(Tiff(ByteOrder::kMotorola)
                         .Ifd0({ExifPointer()})
                         .ExifIfd({{0x8769, kLong, 1, Entry::Value::kIfd0, {}, 0}, Short(0x8827, 100)})));
    Bytes loop =
        Tiff(ByteOrder::kIntel).Ifd0({Short(0x0112, 1), ExifPointer()}).ExifIfd({Short(0x8827, 100)}).Build();
    loop[8 + 2 + 2 * 12] = 8;  // IFD0's next-IFD field: IFD1 is IFD0 again
    add("ifd1_is_ifd0", JpegWithApp1(loop));
    // Thousands of entries pointing at one long run of bytes, in an IFD0 that both the Exif pointer
    // and the next-IFD field lead back to: the layout that flooded the listing.
    std::vector<Entry> flood = {{0x8769, kLong, 1, Entry::Value::kIfd0, {}, 0}};
    for (std::uint32_t i = 0; i < 3600; ++i)
      flood.push_back(
          {static_cast<std::uint16_t>(0xC000 + i), kUndefined, 16384, Entry::Value::kThumbnail, {}, 0});
    add("flood", JpegWithApp1(Tiff(ByteOrder::kMotorola)
                                  .Ifd0(flood)
                                  .NextAfterIfd0(Entry::Value::kIfd0)
                                  .Thumbnail(Bytes(20000, 'A'))));
    // Values as cameras lay them out: text and several numbers in the field, padding left as garbage.
    for (ByteOrder order : {ByteOrder::kIntel, ByteOrder::kMotorola}) {
      add(order == ByteOrder::kIntel ? "value_layouts_intel" : "value_layouts_motorola",
          JpegWithApp1(Tiff(order)
                           .Ifd0({Shorts(0x0102, {8, 8, 8}), Rationals(0x013E, {313, 1000, 329, 1000}),
                                  Shorts(0x0212, {2, 1}), ExifPointer()})
                           .ExifIfd({Ascii(0x9291, "60"), Shorts(0x9214, {2015, 1511, 2217, 1330}),
                                     RawBytes(0xA300, kUndefined, 1, {3, 0xCD, 0xFD, 0xFD}),
                                     Rational(0x829A, 2, 3), Rational(0x829A, 4, 1)})));
    }
    add("exif_pointer_outside",
        JpegWithApp1(Tiff(ByteOrder::kIntel).Ifd0({Raw(0x8769, kLong, 1, 60000), Raw(0x8769, kLong, 1, 8)})));

    // Damaged files.
    add("truncated_half", Bytes(intel.begin(), intel.begin() + static_cast<long>(intel.size() / 2)));
    add("truncated_in_ifd0", Bytes(intel.begin(), intel.begin() + 12 + 8 + 2 + 12 * 3 + 5));
    Bytes shortSegment = intel;
    shortSegment[4] = 0;
    shortSegment[5] = 120;  // the segment ends inside the Exif IFD's data
    add("segment_shorter_than_data", shortSegment);
    add("ifd0_count_too_high", JpegWithApp1(Tiff(ByteOrder::kIntel)
                                                .Ifd0(CameraIfd0())
                                                .Ifd0CountOverride(0xFFFF)
                                                .ExifIfd({Short(0x8827, 100)})));
    add("exif_count_zero",
        JpegWithApp1(
            Tiff(ByteOrder::kMotorola).Ifd0({ExifPointer()}).ExifIfd(CameraExif()).ExifCountOverride(0)));
    add("bad_magic", JpegWithApp1(Tiff(ByteOrder::kIntel).Ifd0(CameraIfd0()).Magic(43)));
    add("mixed_order_mark", [] {
      Bytes b = Tiff(ByteOrder::kMotorola).Ifd0({Short(0x0112, 1)}).Build();
      b[0] = 'I';  // "IM": neither order, read as Motorola
      return JpegWithApp1(b);
    }());
    add("empty_tiff", App1Head(8));
    add("length_7", [] {
      Bytes b = App1Head(7);
      b.resize(40, 0);
      return b;
    }());
    add("length_0", App1Head(0));
    add("tiff_header_only", [] {
      Bytes b = App1Head(16);
      b.insert(b.end(), {'I', 'I', 42, 0, 8, 0, 0, 0});  // IFD0 lies just past the segment's end
      return b;
    }());
    add("too_short", Bytes{0xFF, 0xD8, 0xFF, 0xE1, 0, 16, 'E', 'x', 'i', 'f', 0});
    add("jfif_only", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});

    // The EXIF segment after the segments phones, editors and cameras put before it.
    const Bytes small = Tiff(ByteOrder::kMotorola)
                            .Ifd0({Short(0x0112, 6), ExifPointer()})
                            .ExifIfd({Short(0x8827, 200)})
                            .Build();
    const Bytes camera = Camera(ByteOrder::kIntel).Build();
    add("after_jfif", JpegWithApp1After(JfifApp0(), camera));
    add("after_icc", JpegWithApp1After(IccApp2(600), small));
    add("after_photoshop", JpegWithApp1After(PhotoshopApp13(300), small));
    add("after_xmp", JpegWithApp1After(XmpApp1(400), small));
    add("after_extended_xmp", JpegWithApp1After(ExtendedXmpApp1(200), small));
    add("after_tables_and_comment", [&] {
      Bytes before = TablesBeforeApp();
      const Bytes comment = Comment("c");
      before.insert(before.end(), comment.begin(), comment.end());
      return JpegWithApp1After(before, small);
    }());
    add("after_fill_and_lone_markers", JpegWithApp1After({0xFF, 0xFF, 0xFF, 0xD0, 0xFF, 0x01}, small));
    add("after_exif_without_zero", [&] {
      Bytes notExif = Segment(0xE1, {'E', 'x', 'i', 'f', 'x', 0, 'I', 'I', 42, 0});
      return JpegWithApp1After(notExif, small);
    }());
    add("after_tiny_segments", [&] {
      Bytes tiny;
      for (int i = 0; i < 3000; ++i)
        tiny.insert(tiny.end(), {0xFF, static_cast<std::uint8_t>(0xE2 + i % 12), 0, 2});
      return JpegWithApp1After(tiny, small);
    }());
    add("mpo_two_pictures", [&] {
      Bytes first = JpegWithApp1After(JfifApp0(), small);
      const Bytes second = JpegWithApp1(Camera(ByteOrder::kMotorola).Build());
      first.insert(first.end(), second.begin(), second.end());
      return first;
    }());
    // And the ways the walk to it goes wrong.
    add("scan_before_exif", JpegWithApp1After({0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 0x3F, 0}, small));
    add("segment_past_the_end", [&] {
      Bytes b = JpegWithApp1After(IccApp2(100), small);
      b[4] = 0xFF;  // the profile's length runs past the file
      return b;
    }());
    add("marker_without_ff", [&] {
      Bytes b = JpegWithApp1After(JfifApp0(), small);
      b[2 + JfifApp0().size()] = 0x7F;
      return b;
    }());
    add("stuffed_zero_for_a_marker",
        Bytes{0xFF, 0xD8, 0xFF, 0x00, 0xFF, 0xE1, 0, 8, 'E', 'x', 'i', 'f', 0, 0});
    add("segment_length_1", JpegWithApp1After({0xFF, 0xE3, 0, 1}, small));
    add("exif_length_7_after_jfif", [&] {
      Bytes b = JfifApp0();
      const Bytes head = App1Head(7);
      b.insert(b.end(), head.begin() + 2, head.end());
      b.insert(b.begin(), {0xFF, 0xD8});
      b.resize(b.size() + 30, 0);
      return b;
    }());
    add("fill_bytes_before_exif", JpegWithApp1After(Bytes(3000, 0xFF), small));

    // A phone's position, with the interoperability IFD a DCF camera writes.
    for (const ByteOrder order : {ByteOrder::kIntel, ByteOrder::kMotorola}) {
      add(order == ByteOrder::kIntel ? "gps_intel" : "gps_motorola",
          JpegWithApp1(Tiff(order)
                           .Ifd0({Ascii(0x010F, "PHONE"), ExifPointer(), GpsPointer()})
                           .ExifIfd({Short(0xA002, 4032), InteropPointer()})
                           .GpsIfd({RawBytes(0x0000, kByte, 4, {2, 2, 0, 0}), Ascii(0x0001, "N"),
                                    Rationals(0x0002, {35, 1, 39, 1, 3120, 100}), Ascii(0x0003, "E"),
                                    Rationals(0x0004, {139, 1, 44, 1, 4350, 100}),
                                    RawBytes(0x0005, kByte, 1, {0, 0, 0, 0}), Rational(0x0006, 4050, 100),
                                    Rationals(0x0007, {5, 1, 7, 1, 3350, 100}), Ascii(0x001D, "2026:12:30")})
                           .InteropIfd({Ascii(0x0001, "R98"), RawBytes(0x0002, kUndefined, 4, {'0', '1', '0', '0'})})));
    }

    // Text in Unicode, in both byte orders: Exif 3.0's UTF-8 type in the field and at an offset, a
    // UserComment coded UNICODE with and without a byte order mark, Explorer's XP tags; characters
    // the code page has and lacks, bytes that are no UTF-8, surrogates without their other half.
    for (const ByteOrder order : {ByteOrder::kIntel, ByteOrder::kMotorola}) {
      const bool intel = order == ByteOrder::kIntel;
      const ByteOrder other = intel ? ByteOrder::kMotorola : ByteOrder::kIntel;
      const Bytes code = {'U', 'N', 'I', 'C', 'O', 'D', 'E', 0};
      const auto comment = [&](const Bytes& units) {
        Bytes bytes = code;
        bytes.insert(bytes.end(), units.begin(), units.end());
        return Undefined(0x9286, bytes);
      };
      Bytes marked = {0xFE, 0xFF};
      const Bytes big = Utf16(u"\u30b3\u30e1\u30f3\u30c8 \U0001F33B", ByteOrder::kMotorola);
      marked.insert(marked.end(), big.begin(), big.end());
      const std::u16string lone = {u'a', 0xD800, u'b', 0xDC00, 0xD83D};
      add(intel ? "unicode_text_intel" : "unicode_text_motorola",
          JpegWithApp1(
              Tiff(order)
                  .Ifd0({Utf8(0x010E, "\xE9\x81\x8B\xE5\x8B\x95\xE4\xBC\x9A \xF0\x9F\x8E\x86"),
                         Utf8(0x010F, "ab"), Utf8(0x0110, "\xC3\xA9"),
                         Utf8(0x013B,
                              "A\xFF"
                              "B\xE3\x81"
                              "C\xED\xA0\x80\xC0\xAF   "),
                         ExplorerText(0x9C9B, u"\u590f\u4f11\u307f"),
                         ExplorerText(0x9C9C, u"\uc88b\uc544\uc694\U0001F44D"), ExplorerText(0x9C9D, u"A"),
                         ExplorerText(0x9C9E, u"\u82b1;\u6d77"), ExplorerText(0x9C9F, lone), ExifPointer()})
                  .ExifIfd({comment(Utf16(u"\u7b80\u4f53\u4e2d\u6587\n\u2028", order)),
                            Utf8(0x9003,
                                 "\xEF\xBB\xBF"
                                 "2026:01:01 00:00:00")})));
      add(intel ? "unicode_comment_marked_intel" : "unicode_comment_marked_motorola",
          JpegWithApp1(
              Tiff(order).Ifd0({ExifPointer()}).ExifIfd({comment(marked), comment(Utf16(lone, other))})));
    }

    // The camera's block in each of the other containers, and a raw file's own TIFF header.
    const Bytes motorola = Camera(ByteOrder::kMotorola).Build();
    add("heic", Flatten(HeifWithExif(motorola)).bytes);
    add("tiff_motorola", motorola);
    add("orf_intel", Camera(ByteOrder::kIntel).Magic(0x4F52).Build());
    add("rw2_intel", Camera(ByteOrder::kIntel).Magic(0x0055).Build());
    add("raf", RafAround(JpegWithApp1(motorola)).bytes);
    add("cr3", Cr3WithExif({motorola, Bytes{}, Bytes{}, Bytes{}}).bytes);
    add("cr3_exif_ifd_block",
        Cr3WithExif({Tiff(ByteOrder::kIntel).Ifd0({Ascii(0x010F, "Canon"), Short(0x0112, 1)}).Build(),
                     Tiff(ByteOrder::kIntel).Ifd0(EdgeValues()).Build(), Bytes{}, Bytes{}})
            .bytes);
    add("cr3_gps_ifd_block",
        Cr3WithExif({Tiff(ByteOrder::kMotorola).Ifd0({Ascii(0x010F, "Canon")}).Build(), Bytes{}, Bytes{},
                     Tiff(ByteOrder::kMotorola)
                         .Ifd0({Ascii(0x0001, "S"), Rationals(0x0002, {33, 1, 52, 1, 0, 1}), Ascii(0x0003, "W"),
                                Rationals(0x0004, {70, 1, 40, 1, 0, 1})})
                         .Build()})
            .bytes);
    add("png", PngWithExif(motorola).bytes);
    add("webp", WebpWithExif(motorola).bytes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_seeds: %s\n", e.what());
    return 1;
  }

  return WriteSeeds("make_seeds", folder, seeds);
}
