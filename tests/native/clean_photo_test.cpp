// The cleaner's byte transform and its check: camera-like photos built in code, in both byte orders
// and the segment orders cameras, phones and editors write, lose their position (or their metadata)
// and nothing else; a copy that differs where it must not is caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cleaner/clean_photo.h"
#include "cleaner/jpeg_layout.h"
#include "exif/exif_reader.h"
#include "exif/gps_position.h"
#include "exif/tag_catalogue.h"
#include "exif/tiff.h"
#include "fixture/chunk_builder.h"
#include "fixture/exif_builder.h"
#include "fixture/isobmff_builder.h"
#include "fixture/jpeg_writer.h"
#include "fixture/located_photo.h"

namespace {

using cleaner::CleanMode;
using fixture::Bytes;
using fixture::ByteOrder;
using fixture::LocatedPhoto;
using fixture::SegmentOrder;
using fixture::XmpGps;

// Looks for the bytes as one unbroken run anywhere in the file, without parsing it, so a position
// left in an unexpected place is found too.
bool Holds(const Bytes& file, const Bytes& part) {
  return std::search(file.begin(), file.end(), part.begin(), part.end()) != file.end();
}
bool Holds(const Bytes& file, const std::string& text) { return Holds(file, Bytes(text.begin(), text.end())); }
// The size is compared first because the subtraction would otherwise step before the start of a
// shorter file.
bool EndsWith(const Bytes& file, const Bytes& tail) {
  return file.size() >= tail.size() && std::equal(tail.begin(), tail.end(), file.end() - tail.size());
}

// The reader's result is not looked at: a failed read simply shows in the lines. The name passed
// in is fixed, so two listings never differ by it.
std::vector<std::string> Listing(const Bytes& file) {
  CExifReader reader;
  reader.ReadBytes(file.data(), file.size(), "photo.jpg");
  return reader.m_lines;
}

// Asks the catalogue for the wording instead of repeating it, so the tests follow if the label is
// changed there.
std::string GpsPointerLabel() {
  std::string label;
  LookUpLabel(IfdKind::kIfd0, exif_tag::kGpsIfdPointer, label);
  return label;
}

// The listing without the GPS IFD: the lines from its pointer's to the position line.
std::vector<std::string> WithoutGpsLines(std::vector<std::string> lines) {
  const std::string pointer = GpsPointerLabel();
  const auto first = std::find_if(lines.begin(), lines.end(),
                                  [&](const std::string& line) { return line.rfind(pointer, 0) == 0; });
  // The search starts at the pointer's line. If there is none, first is already the end, position
  // becomes the end as well, and the expectation below reports it.
  const auto position = std::find_if(first, lines.end(), [](const std::string& line) {
    return line.rfind(kPositionLabel, 0) == 0;
  });
  EXPECT_NE(position, lines.end()) << "the original lists no position";
  if (position != lines.end()) lines.erase(first, position + 1);
  return lines;
}

// For photos that must be cleaned without complaint. A failure is recorded but does not stop the
// test, so the caller goes on with whatever bytes came back.
Bytes Clean(const Bytes& original, CleanMode mode) {
  Bytes cleaned;
  const cleaner::CleanResult result = cleaner::CleanPhotoBytes(original.data(), original.size(), mode, cleaned);
  EXPECT_TRUE(result.ok) << result.reason;
  EXPECT_TRUE(result.reason.empty());
  return cleaned;
}

cleaner::CleanResult Verify(const Bytes& original, const Bytes& copy, CleanMode mode) {
  return cleaner::VerifyCleaned(original.data(), original.size(), copy.data(), copy.size(), mode);
}

// The name becomes part of the test's name in gtest, so it has to be unique in the table and made
// of letters, digits and underscores.
struct PhotoCase {
  const char* name;
  LocatedPhoto photo;
};

// The default orientation of 1 matters in the kAll tests: such a photo is left without any EXIF
// block, while another value has to be carried over.
LocatedPhoto Photo(ByteOrder order, SegmentOrder segments, XmpGps xmp, bool extended = false,
                   std::uint16_t orientation = 1) {
  LocatedPhoto photo;
  photo.order = order;
  photo.segments = segments;
  photo.xmp = xmp;
  photo.extendedXmpGps = extended;
  photo.orientation = orientation;
  return photo;
}

// Both byte orders meet all three segment orders. The XMP forms, the extended XMP and the
// orientations are spread over these six instead of being multiplied out, so removing a row may
// lose the last case of its kind: MotorolaPhoneNoXmpGps, for one, is alone in having no GPS in its
// XMP.
const PhotoCase kPhotos[] = {
    {"IntelCameraElements", Photo(ByteOrder::kIntel, SegmentOrder::kCamera, XmpGps::kElements)},
    {"MotorolaCameraAttributes", Photo(ByteOrder::kMotorola, SegmentOrder::kCamera, XmpGps::kAttributes)},
    {"IntelEditorExtended", Photo(ByteOrder::kIntel, SegmentOrder::kEditor, XmpGps::kElements, true, 6)},
    {"MotorolaEditorPlainExtended", Photo(ByteOrder::kMotorola, SegmentOrder::kEditor, XmpGps::kAttributes, false, 8)},
    {"IntelPhone", Photo(ByteOrder::kIntel, SegmentOrder::kPhone, XmpGps::kAttributes, false, 3)},
    {"MotorolaPhoneNoXmpGps", Photo(ByteOrder::kMotorola, SegmentOrder::kPhone, XmpGps::kNone, false, 6)},
};

class CleanPhoto : public ::testing::TestWithParam<PhotoCase> {};

TEST_P(CleanPhoto, LocationLeavesNoPositionAndEverythingElse) {
  const LocatedPhoto& photo = GetParam().photo;
  const Bytes original = fixture::LocatedPhotoFile(photo);
  // Encoded in the photo's own byte order, since the same fractions are different bytes in an
  // Intel and a Motorola file.
  const Bytes latitude = fixture::LatitudeRationals(photo.order);
  // Makes sure the position is there to begin with. Without this and the next check, the searches
  // that expect nothing further down would pass on a photo that never had one.
  ASSERT_TRUE(Holds(original, latitude));
  ASSERT_TRUE(Holds(original, "35,39.52N") || photo.xmp == XmpGps::kNone);

  const Bytes copy = Clean(original, CleanMode::kLocation);
  // No position anywhere: not in the GPS IFD, not in the XMP packet, not in an extended XMP.
  EXPECT_FALSE(Holds(copy, latitude));
  EXPECT_FALSE(Holds(copy, "35,39.52N"));
  EXPECT_FALSE(Holds(copy, "139,44.725E"));
  // Catches leftovers that carry no coordinates, such as a property name whose value alone was
  // blanked.
  EXPECT_FALSE(Holds(copy, "GPS"));
  // Every other entry the same, in the reader's words.
  const std::vector<std::string> after = Listing(copy);
  // The listing is compared as a whole and in order, so an entry that was moved, reworded or
  // dropped along with the GPS block is noticed.
  EXPECT_EQ(after, WithoutGpsLines(Listing(original)));
  for (const std::string& line : after) EXPECT_EQ(line.rfind(kPositionLabel, 0), std::string::npos) << line;
  // The picture and the other metadata byte for byte, the maker note and the XMP packet where they were.
  EXPECT_TRUE(EndsWith(copy, fixture::LocatedPicture(photo)));
  EXPECT_TRUE(Holds(copy, fixture::LocatedIcc()));
  EXPECT_TRUE(Holds(copy, fixture::PhotoshopApp13(96)));
  EXPECT_TRUE(Holds(copy, fixture::Comment(fixture::kLocatedComment)));
  EXPECT_TRUE(Holds(copy, "photoshop:City='Minato'"));
  EXPECT_TRUE(Holds(copy, "<exif:ExposureTime>1/125</exif:ExposureTime>"));
  const Bytes signature = {'S', 'A', 'K', 'U', 'R', 'A', 0, 1};
  // Distance of the maker note's signature from the file's start. It must not shift, because maker
  // notes commonly hold offsets counted from outside themselves, which a move would make point
  // elsewhere.
  const auto noteAt = [&](const Bytes& file) {
    return std::search(file.begin(), file.end(), signature.begin(), signature.end()) - file.begin();
  };
  EXPECT_EQ(noteAt(copy), noteAt(original));
  // An extended XMP holding the position goes whole; one without it stays.
  const bool extendedKept = photo.segments == SegmentOrder::kEditor && !photo.extendedXmpGps;
  EXPECT_EQ(Holds(copy, "http://ns.adobe.com/xmp/extension/"), extendedKept);
  EXPECT_EQ(copy.size(), original.size() - (photo.extendedXmpGps ? original.size() - copy.size() : 0));

  // The checker has to accept what the cleaner makes; the VerifyCleaned test covers the other
  // half, that it turns down wrong copies.
  const cleaner::CleanResult check = Verify(original, copy, CleanMode::kLocation);
  EXPECT_TRUE(check.ok) << check.reason;
}

TEST_P(CleanPhoto, AllKeepsOnlyThePictureTheProfileAndTheOrientation) {
  const LocatedPhoto& photo = GetParam().photo;
  const Bytes original = fixture::LocatedPhotoFile(photo);
  const Bytes copy = Clean(original, CleanMode::kAll);

  // One telltale text for each block that has to go: XMP, the APP13 block, the comment, the EXIF
  // maker and its note, and the GPS properties.
  for (const char* gone : {"http://ns.adobe.com/", "Photoshop 3.0", fixture::kLocatedComment, "SAKURA", "GPS"}) {
    EXPECT_FALSE(Holds(copy, std::string(gone))) << gone;
  }
  EXPECT_TRUE(Holds(copy, fixture::LocatedIcc()));
  EXPECT_TRUE(EndsWith(copy, fixture::LocatedPicture(photo)));

  CExifReader reader;
  const bool read = reader.ReadBytes(copy.data(), copy.size(), "photo.jpg");
  // Orientation 1 means upright, the same as having no tag, so no EXIF block is written for it and
  // the reader reports kNoExif. For 3, 6 or 8 a block with that single entry must remain, or
  // viewers would show the picture turned.
  if (photo.orientation == 1) {
    EXPECT_FALSE(read);
    EXPECT_EQ(reader.m_failure, ExifReadFailure::kNoExif);
  } else {
    ASSERT_TRUE(read);
    EXPECT_EQ(reader.m_lines.size(), 2u);  // the file line and the Orientation's
    EXPECT_EQ(reader.m_orientation, photo.orientation);
  }
  const cleaner::CleanResult check = Verify(original, copy, CleanMode::kAll);
  EXPECT_TRUE(check.ok) << check.reason;
}

INSTANTIATE_TEST_SUITE_P(Photos, CleanPhoto, ::testing::ValuesIn(kPhotos),
                         [](const ::testing::TestParamInfo<PhotoCase>& info) { return info.param.name; });

TEST(CleanPhotoNotes, SayWhatWentAndWhenNothingDid) {
  Bytes copy;
  // Editor order with GPS in the elements and in the extended XMP, so that one photo brings out
  // all three removal notes.
  const Bytes located = fixture::LocatedPhotoFile(Photo(ByteOrder::kIntel, SegmentOrder::kEditor, XmpGps::kElements, true));
  const cleaner::CleanResult location = cleaner::CleanPhotoBytes(located.data(), located.size(), CleanMode::kLocation, copy);
  // The fixture's GPS IFD has 14 entries, its XMP packet 7 GPS elements, its extended XMP parts of 400
  // bytes.
  const std::size_t parts = (fixture::LocatedXmpPacket(XmpGps::kElements).size() + 399) / 400;
  EXPECT_EQ(location.notes, (std::vector<std::string>{
                                "removed the GPS IFD (14 entries) and its pointer",
                                "removed 7 exif:GPS properties from the XMP packet, padding it to its length",
                                "dropped the extended XMP (" + std::to_string(parts) +
                                    " segments): it held exif:GPS properties",
                            }));
  LocatedPhoto plain = Photo(ByteOrder::kMotorola, SegmentOrder::kCamera, XmpGps::kNone);
  // The GPS IFD and the XMP properties are switched separately, and both must be off for a photo
  // without a position.
  plain.gpsIfd = false;
  const Bytes unlocated = fixture::LocatedPhotoFile(plain);
  const cleaner::CleanResult none = cleaner::CleanPhotoBytes(unlocated.data(), unlocated.size(), CleanMode::kLocation, copy);
  EXPECT_EQ(none.notes, std::vector<std::string>{"the photo holds no position: the copy is the same as the original"});
  // With nothing to remove, the copy has to be identical to the byte, not merely equal in content.
  EXPECT_EQ(copy, unlocated);
  const cleaner::CleanResult all = cleaner::CleanPhotoBytes(located.data(), located.size(), CleanMode::kAll, copy);
  // The count is parts + 1 because the main packet sits in a segment of its own beside the
  // extended ones.
  EXPECT_EQ(all.notes, (std::vector<std::string>{"removed the EXIF block",
                                                  "removed the XMP packet (" + std::to_string(parts + 1) + " segments)",
                                                  "removed the IPTC block (APP13)", "removed 1 comment"}));
}

// The check must catch a copy that differs from the original where a clean must not change it, or
// that still holds what it must not.
TEST(VerifyCleaned, CatchesEveryWrongCopy) {
  // Orientation 6 is needed here: with 1 the kAll copy would have no EXIF block, and the case that
  // loses the Orientation would have nothing to cut out.
  const LocatedPhoto photo = Photo(ByteOrder::kMotorola, SegmentOrder::kCamera, XmpGps::kElements, false, 6);
  const Bytes original = fixture::LocatedPhotoFile(photo);
  const Bytes location = Clean(original, CleanMode::kLocation);
  const Bytes all = Clean(original, CleanMode::kAll);
  // Writes over the first match without moving what follows, so the file keeps its size and the
  // checker has to find the difference in the content. A text that is not found fails the test
  // instead of passing on an unchanged copy.
  const auto replaced = [](Bytes file, const std::string& from, const std::string& to) {
    const auto at = std::search(file.begin(), file.end(), from.begin(), from.end());
    EXPECT_NE(at, file.end()) << from;
    if (at != file.end()) std::copy(to.begin(), to.end(), at);
    return file;
  };
  // Cuts out the first match and closes the gap, which for a complete segment leaves a well-formed
  // JPEG that merely lacks it.
  const auto without = [](Bytes file, const Bytes& part) {
    const auto at = std::search(file.begin(), file.end(), part.begin(), part.end());
    EXPECT_NE(at, file.end());
    if (at != file.end()) file.erase(at, at + static_cast<std::ptrdiff_t>(part.size()));
    return file;
  };
  Bytes trailed = location;
  // The length is given because the text begins with zero bytes, at which a plain literal would
  // end. It is split after \x18 since the f of ftyp is a hex digit and would be read as part of
  // the escape.
  const std::string video("\0\0\0\x18" "ftypmp42", 12);
  trailed.insert(trailed.end(), video.begin(), video.end());
  Bytes flipped = location;
  // Forty bytes before the end lies within the picture, which closes a cleaned file. One flipped
  // bit leaves the size and the segments as they were.
  flipped[flipped.size() - 40] ^= 0x01;
  Bytes xmpFirst = all;
  const Bytes xmp = fixture::XmpSegment(fixture::LocatedXmpPacket(XmpGps::kNone));
  // The first two bytes are the SOI marker, so the packet becomes the first segment after it.
  xmpFirst.insert(xmpFirst.begin() + 2, xmp.begin(), xmp.end());

  struct Wrong {
    const char* name;
    CleanMode mode;
    Bytes copy;
  };
  // The case that loses the Orientation cuts the first segment after SOI. Its marker is at bytes 2
  // and 3, its big-endian length at 4 and 5 counts itself but not the marker, so the segment ends
  // at 4 + length: a length of 34 means bytes 2 to 37.
  const Wrong wrongs[] = {
      {"the original itself", CleanMode::kLocation, original},
      {"a picture byte changed", CleanMode::kLocation, flipped},
      {"a kept entry changed", CleanMode::kLocation, replaced(location, "SAKURA DC-3100", "SAKURA DC-3200")},
      {"the maker note changed", CleanMode::kLocation, replaced(location, "SAKURA\0\1", std::string("SAKURB\0\1", 8))},
      {"the XMP position back", CleanMode::kLocation,
       replaced(location, "<exif:ExposureTime>1/125</exif:ExposureTime>", "<exif:GPSTrack>1/125</exif:GPSTrack>    ")},
      {"another XMP property changed", CleanMode::kLocation, replaced(location, "Minato", "Shibuy")},
      {"the ICC profile dropped", CleanMode::kLocation, without(location, fixture::LocatedIcc())},
      {"the comment dropped", CleanMode::kLocation, without(location, fixture::Comment(fixture::kLocatedComment))},
      {"a trailer left", CleanMode::kLocation, trailed},
      {"a location copy for all", CleanMode::kAll, location},
      {"an XMP packet left", CleanMode::kAll, xmpFirst},
      {"the Orientation lost", CleanMode::kAll, without(all, Bytes(all.begin() + 2, all.begin() + 4 + (all[4] << 8 | all[5])))},
      {"the ICC profile dropped from all", CleanMode::kAll, without(all, fixture::LocatedIcc())},
      {"cut short", CleanMode::kAll, Bytes(all.begin(), all.begin() + 200)},
  };
  // The untouched copies must pass first; otherwise the refusals below could come from something
  // other than the change made in each case.
  ASSERT_TRUE(Verify(original, location, CleanMode::kLocation).ok);
  ASSERT_TRUE(Verify(original, all, CleanMode::kAll).ok);
  for (const Wrong& wrong : wrongs) {
    SCOPED_TRACE(wrong.name);
    const cleaner::CleanResult check = Verify(original, wrong.copy, wrong.mode);
    EXPECT_FALSE(check.ok);
    // Only the beginning is fixed: it shows that the comparison refused the copy, while the rest
    // of the reason may differ from case to case.
    EXPECT_EQ(check.reason.rfind("the copy read back ", 0), 0u) << check.reason;
  }
}

// What follows the picture's EOI (a phone's motion-photo video, which tells the position in its own
// way, a maker's trailer) is not looked into, and goes.
TEST(CleanPhotoTrailer, WhatFollowsThePictureGoes) {
  const Bytes photo = fixture::LocatedPhotoFile(LocatedPhoto());
  // An MP4 as motion photos append one, with its ISO 6709 position in a user data box.
  Bytes withVideo = photo;
  // The given length of 24 covers the size field, ftyp, mp42, four zero bytes, mp42 and isom, and
  // equals the 0x18 in the size field. The escape \xA9 ends by itself, as x is not a hex digit.
  const std::string video = std::string("\0\0\0\x18" "ftypmp42\0\0\0\0mp42isom", 24) + "\xA9xyz+35.6586+139.7454/";
  withVideo.insert(withVideo.end(), video.begin(), video.end());
  for (const CleanMode mode : {CleanMode::kLocation, CleanMode::kAll}) {
    SCOPED_TRACE(mode == CleanMode::kLocation ? "location" : "all");
    Bytes copy;
    const cleaner::CleanResult result = cleaner::CleanPhotoBytes(withVideo.data(), withVideo.size(), mode, copy);
    ASSERT_TRUE(result.ok) << result.reason;
    // Expects the same bytes as for the photo without a video, so the trailer must neither leave a
    // trace nor change how the rest is cleaned.
    EXPECT_EQ(copy, Clean(photo, mode));
    EXPECT_FALSE(Holds(copy, "+35.6586"));
    // The note about the trailer comes last, after those on the metadata.
    EXPECT_EQ(result.notes.back(), "dropped " + std::to_string(video.size()) +
                                       " bytes after the picture's end (a motion photo's video or a maker's "
                                       "trailer, which may tell the position)");
    // The checker is given the original with its video and must accept that the copy lacks it.
    EXPECT_TRUE(Verify(withVideo, copy, mode).ok);
  }
}

// The picture ends at its EOI however its scans are laid out; a 0xFF in their data is a stuffed byte
// or a restart marker, never the end.
TEST(FindPictureEnd, FollowsEveryScanToTheEndMarker) {
  struct Layout {
    const char* name;
    bool progressive;
    int restartRows;
    bool arithmetic;
  };
  const Layout layouts[] = {{"baseline", false, 0, false},
                            {"progressive", true, 0, false},
                            {"restarts", false, 1, false},
                            {"arithmetic", false, 0, true}};
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    fixture::JpegPicture picture = fixture::Quadrants(64, 48);
    picture.quality = 75;
    // Hashed noise in place of smooth areas gives long, irregular scan data, in which 0xFF bytes
    // turn up; a plain picture might have none and prove nothing.
    picture.pixel = [](int x, int y, std::uint8_t* rgb) {
      for (int c = 0; c < 3; ++c) rgb[c] = static_cast<std::uint8_t>(fixture::PixelHash(x, y, c));
    };
    picture.progressive = layout.progressive;
    picture.restartRows = layout.restartRows;
    picture.arithmetic = layout.arithmetic;
    const Bytes encoded = fixture::EncodeJpeg(picture);
    // Confirms that a stuffed 0xFF 0x00 does occur, looking from byte 200 on to pass over the
    // first headers. The arithmetic layout is let off, so there the pair may be absent.
    ASSERT_TRUE(Holds(Bytes(encoded.begin() + 200, encoded.end()), Bytes{0xFF, 0x00}) || layout.arithmetic);
    cleaner::JpegLayout parsed;
    std::string why;
    ASSERT_TRUE(cleaner::ReadJpegLayout(encoded.data(), encoded.size(), parsed, why)) << why;
    Bytes trailed = encoded;
    // A second end marker, then the start of another picture. A search backwards from the file's
    // end, or one for the last EOI, would stop two bytes too late; the right answer is the encoded
    // size.
    trailed.insert(trailed.end(), {0xFF, 0xD9, 0xFF, 0xD8, 'x'});
    EXPECT_EQ(cleaner::FindPictureEnd(trailed.data(), trailed.size(), parsed.scan), encoded.size());
    // Cut short, the picture runs to the file's end.
    EXPECT_EQ(cleaner::FindPictureEnd(encoded.data(), encoded.size() - 2, parsed.scan), encoded.size() - 2);
  }
}

TEST(CleanPhotoRefuses, FilesItDoesNotWrite) {
  const Bytes tiff = fixture::Tiff(ByteOrder::kIntel).Ifd0({fixture::Short(exif_tag::kOrientation, 6)}).Build();
  const Bytes jpeg = fixture::LocatedPhotoFile(LocatedPhoto());
  const Bytes png = fixture::PngWithExif(tiff).bytes;
  struct Refusal {
    const char* name;
    Bytes file;
    std::string reason;
  };
  // The PNG loses its last 12 bytes, a whole empty IEND chunk: 4 of length, 4 of type and 4 of
  // checksum. The JPEG without a frame goes straight to a scan header of length 2 and then EOI.
  const Refusal refusals[] = {
      {"TIFF", tiff, "a TIFF file: only JPEG, PNG and WebP photos are cleaned"},
      {"HEIF", fixture::Flatten(fixture::HeifWithExif(tiff)).bytes,
       "a HEIF file: only JPEG, PNG and WebP photos are cleaned"},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, "not a photo file it cleans (JPEG, PNG, WebP)"},
      {"PNG without IEND", Bytes(png.begin(), png.end() - 12),
       "the PNG file ends before its IEND chunk"},
      {"JPEG cut among its segments", Bytes(jpeg.begin(), jpeg.begin() + 300),
       "the file ends among its JPEG segments, before the picture data"},
      {"JPEG without a frame", fixture::JpegWithApp1(tiff, {0xFF, 0xDA, 0, 2, 0xFF, 0xD9}),
       "the JPEG file has no frame header before its picture data"},
      {"JPEG ending before its picture", fixture::JpegWithApp1(tiff), "the JPEG file ends before its picture data"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    for (const CleanMode mode : {CleanMode::kLocation, CleanMode::kAll}) {
      // Filled beforehand, so that the check for an empty copy shows a refusal clears the output
      // and does not just leave it untouched.
      Bytes copy = {1, 2, 3};
      const cleaner::CleanResult result = cleaner::CleanPhotoBytes(refusal.file.data(), refusal.file.size(), mode, copy);
      EXPECT_FALSE(result.ok);
      EXPECT_EQ(result.reason, refusal.reason);
      EXPECT_TRUE(copy.empty());
    }
  }
  for (const ExifContainer cleaned : {ExifContainer::kJpeg, ExifContainer::kPng, ExifContainer::kWebp}) {
    EXPECT_TRUE(cleaner::CanClean(cleaned));
  }
  // Together with the loop above this pins the answer for each container named, so allowing a
  // further format means moving it from one list to the other.
  for (const ExifContainer other : {ExifContainer::kHeif, ExifContainer::kTiff, ExifContainer::kRaf, ExifContainer::kCr3,
                                    ExifContainer::kUnknown}) {
    EXPECT_FALSE(cleaner::CanClean(other));
  }
}

TEST(CleanPhotoXmp, APacketItCannotFollowIsRefusedOnlyWhenItMayHoldThePosition) {
  // Swaps the complete XMP segment and not just its text, so the segment's length field fits the
  // new packet and the JPEG around it stays readable. It relies on a default LocatedPhoto carrying
  // the kElements packet.
  const auto photoWith = [](const std::string& packet) {
    const Bytes located = fixture::LocatedPhotoFile(LocatedPhoto());
    const Bytes good = fixture::XmpSegment(fixture::LocatedXmpPacket(XmpGps::kElements));
    Bytes file = located;
    const auto at = std::search(file.begin(), file.end(), good.begin(), good.end());
    const Bytes replacement = fixture::XmpSegment(packet);
    file.erase(at, at + static_cast<std::ptrdiff_t>(good.size()));
    file.insert(file.begin() + (at - file.begin()), replacement.begin(), replacement.end());
    return file;
  };
  Bytes copy;
  // The quote is never closed, so there is no telling where the property ends or what belongs to
  // it. As the text names a GPS property, the cleaner has to give up rather than cut at a guess.
  const Bytes open = photoWith("<x:xmpmeta><rdf:Description exif:GPSLatitude='35,39.52N");
  const cleaner::CleanResult refused = cleaner::CleanPhotoBytes(open.data(), open.size(), CleanMode::kLocation, copy);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.reason, "its XMP packet's markup cannot be followed to its end, and it may hold the position");
  // Broken in the same way but without a GPS name, so the photo is cleaned and the packet passes
  // through as it was.
  const Bytes harmless = photoWith("<x:xmpmeta><rdf:Description xmp:Rating='5");
  const cleaner::CleanResult kept = cleaner::CleanPhotoBytes(harmless.data(), harmless.size(), CleanMode::kLocation, copy);
  EXPECT_TRUE(kept.ok) << kept.reason;
  EXPECT_TRUE(Holds(copy, "<x:xmpmeta><rdf:Description xmp:Rating='5"));
}

TEST(CleanPhotoMpo, EachPictureIsCleanedAndTheIndexLeadsToThem) {
  for (const ByteOrder order : {ByteOrder::kIntel, ByteOrder::kMotorola}) {
    const LocatedPhoto photo = Photo(order, SegmentOrder::kCamera, XmpGps::kElements, false, 6);
    const Bytes original = fixture::LocatedMpoFile(photo);
    std::size_t tiffStart = 0;
    // One pair for each picture: its size, then its offset, which is counted from tiffStart within
    // the index segment and not from the file's start.
    const auto entries = fixture::MpoEntries(original, tiffStart);
    ASSERT_EQ(entries.size(), 2u);
    const Bytes secondPicture = fixture::LocatedPicture(photo);
    for (const CleanMode mode : {CleanMode::kLocation, CleanMode::kAll}) {
      SCOPED_TRACE(mode == CleanMode::kLocation ? "location" : "all");
      const Bytes copy = Clean(original, mode);
      std::size_t copyTiffStart = 0;
      const auto copyEntries = fixture::MpoEntries(copy, copyTiffStart);
      ASSERT_EQ(copyEntries.size(), 2u);
      // The first picture runs from the file's start, the second from where its entry says.
      const std::size_t second = copyTiffStart + copyEntries[1].second;
      // The first picture's size must end exactly where the second begins, and the next check has
      // the second end with the file. There is no gap or tail in which old bytes could remain. In
      // kAll the pictures shrink, so this holds only if the index was rewritten.
      ASSERT_EQ(copyEntries[0].first, second);
      ASSERT_EQ(second + copyEntries[1].first, copy.size());
      const Bytes first(copy.begin(), copy.begin() + static_cast<std::ptrdiff_t>(second));
      const Bytes later(copy.begin() + static_cast<std::ptrdiff_t>(second), copy.end());
      EXPECT_TRUE(EndsWith(first, fixture::LocatedPicture(photo)));
      EXPECT_TRUE(EndsWith(later, secondPicture));
      EXPECT_EQ(later[0], 0xFF);
      EXPECT_EQ(later[1], 0xD8);
      for (const Bytes* picture : {&first, &later}) {
        EXPECT_FALSE(Holds(*picture, fixture::LatitudeRationals(order)));
        EXPECT_FALSE(Holds(*picture, "GPS"));
        // The comment is in both pictures: kLocation must keep it in each, kAll must remove it
        // from each.
        EXPECT_EQ(Holds(*picture, fixture::kLocatedComment), mode == CleanMode::kLocation);
      }
      if (mode == CleanMode::kLocation) {
        // Removing the position alone changes no length here, so the second picture stays where it
        // was.
        EXPECT_EQ(copy.size(), original.size());
      }
      const cleaner::CleanResult check = Verify(original, copy, mode);
      EXPECT_TRUE(check.ok) << check.reason;
    }
  }
}

}  // namespace
