// The XMP packet's position: every form writers use for a GPS property of the EXIF namespace goes,
// under whatever prefix the packet binds to it, and nothing else; the packet keeps its length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cleaner/xmp_gps.h"

namespace {

struct XmpCase {
  const char* name;
  std::string packet;
  int removed;
  std::vector<std::string> kept;  // what must still be there
  std::vector<std::string> gone;  // what must not
};

const std::string kHead =
    "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
    "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
    "xmlns:exif='http://ns.adobe.com/exif/1.0/'";
const std::string kTail = "</rdf:Description></rdf:RDF></x:xmpmeta>   <?xpacket end='w'?>";

std::string Packet(const std::string& attributes, const std::string& content) {
  return kHead + attributes + ">" + content + kTail;
}

const XmpCase kCases[] = {
    {"Elements", Packet("", "\n <exif:GPSLatitude>35,39.52N</exif:GPSLatitude>\n <exif:FNumber>28/10</exif:FNumber>"), 1,
     {"<exif:FNumber>28/10</exif:FNumber>"}, {"35,39.52N", "GPSLatitude"}},
    {"AStructure", Packet("", "<exif:GPSTimeStamp><rdf:Seq><rdf:li>1</rdf:li><rdf:li>23</rdf:li></rdf:Seq>"
                              "</exif:GPSTimeStamp><exif:Flash rdf:parseType='Resource'><exif:Fired>False</exif:Fired>"
                              "</exif:Flash>"),
     1, {"<exif:Fired>False</exif:Fired>"}, {"GPSTimeStamp", "<rdf:li>23</rdf:li>"}},
    {"Attributes", Packet(" exif:GPSLatitude=\"35,39.52N\" exif:ISO='100'\n\texif:GPSLongitude = '139>44E'", ""), 2,
     {"exif:ISO='100'>"}, {"35,39.52N", "139>44E", "GPS"}},
    {"EmptyElements", Packet("", "<exif:GPSAreaInformation/><exif:GPSDOP rdf:resource='x' /><exif:ColorSpace>1</exif:ColorSpace>"),
     2, {"<exif:ColorSpace>1</exif:ColorSpace>"}, {"GPS"}},
    {"AnotherPrefix",
     kHead + " xmlns:e='http://ns.adobe.com/exif/1.0/' e:GPSAltitude='40/1'><e:GPSLatitude>35,39N</e:GPSLatitude>" + kTail, 2,
     {"xmlns:e='http://ns.adobe.com/exif/1.0/'"}, {"GPS"}},
    {"OtherNamespaces",
     Packet(" xmlns:exifEX='http://cipa.jp/exif/1.0/' xmlns:my='urn:mine' my:GPSNote='kept'",
            "<exifEX:GPSLike>kept</exifEX:GPSLike><photoshop:City>Minato</photoshop:City>"),
     0, {"my:GPSNote='kept'", "<exifEX:GPSLike>kept</exifEX:GPSLike>", "Minato"}, {}},
    {"CommentsAndCdata",
     Packet("", "<!-- <exif:GPSLatitude>1</exif:GPSLatitude> --><exif:UserComment><![CDATA[<exif:GPSLatitude>]]>"
                "</exif:UserComment><exif:GPSSpeed>0</exif:GPSSpeed>"),
     1, {"<!-- <exif:GPSLatitude>1</exif:GPSLatitude> -->", "<![CDATA[<exif:GPSLatitude>]]>"}, {"GPSSpeed"}},
    {"NestedSameName", Packet("", "<exif:GPSX><exif:GPSX>a</exif:GPSX></exif:GPSX><exif:Make>M</exif:Make>"), 1,
     {"<exif:Make>M</exif:Make>"}, {"GPSX"}},
    {"NoTrailer", kHead + " exif:GPSLatitude='1'></rdf:Description></rdf:RDF></x:xmpmeta>", 1, {"</x:xmpmeta>"},
     {"GPS"}},
    {"NoPosition", Packet(" exif:ExposureTime='1/60'", "<exif:Contrast>0</exif:Contrast>"), 0,
     {"exif:ExposureTime='1/60'"}, {}},
};

class XmpGpsRemoval : public ::testing::TestWithParam<XmpCase> {};

TEST_P(XmpGpsRemoval, TakesThePositionOutAndKeepsTheLength) {
  const XmpCase& c = GetParam();
  std::string packet = c.packet;
  EXPECT_EQ(cleaner::RemoveXmpGps(packet), c.removed);
  EXPECT_EQ(packet.size(), c.packet.size());
  for (const std::string& kept : c.kept) EXPECT_NE(packet.find(kept), std::string::npos) << kept << "\n" << packet;
  for (const std::string& gone : c.gone) EXPECT_EQ(packet.find(gone), std::string::npos) << gone << "\n" << packet;
  std::vector<cleaner::TextSpan> spans;
  ASSERT_TRUE(cleaner::FindXmpGps(packet, spans));
  EXPECT_TRUE(spans.empty());
  // The padding goes where XMP keeps it: the packet still ends as it did.
  if (c.packet.find("<?xpacket end") != std::string::npos) {
    EXPECT_EQ(packet.substr(packet.size() - 19), "<?xpacket end='w'?>");
  } else if (c.removed > 0) {
    EXPECT_EQ(packet.back(), ' ');  // after the root element, where white space may follow
  }
  if (c.removed == 0) {
    EXPECT_EQ(packet, c.packet);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, XmpGpsRemoval, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<XmpCase>& info) { return info.param.name; });

TEST(XmpGpsRemoval, MarkupLeftOpenIsNotGuessedAt) {
  for (const std::string& packet : {
           kHead + " exif:GPSLatitude='35",            // a value without its quote's end
           kHead + "><exif:GPSLatitude>35,39N",        // an element without its end
           kHead + "><exif:Make>M</exif:Make><!-- x",  // a comment without its end
           kHead + " exif:GPSLatitude>",               // an attribute without a value
       }) {
    SCOPED_TRACE(packet);
    std::string copy = packet;
    EXPECT_EQ(cleaner::RemoveXmpGps(copy), -1);
    EXPECT_EQ(copy, packet);
    std::vector<cleaner::TextSpan> spans = {{1, 2}};
    EXPECT_FALSE(cleaner::FindXmpGps(packet, spans));
    EXPECT_TRUE(spans.empty());
  }
}

// Damaged markup that follows to its end with the property in it and no longer without it: what is
// left is not known to hold no position, so nothing is taken.
TEST(XmpGpsRemoval, APacketThatReadsAnotherWayOnceTakenApartIsLeftAsItWas) {
  const std::string packet = "< exif:GPSL=\"\"y=''>";
  std::vector<cleaner::TextSpan> spans;
  ASSERT_TRUE(cleaner::FindXmpGps(packet, spans));
  ASSERT_FALSE(spans.empty());
  std::string copy = packet;
  EXPECT_EQ(cleaner::RemoveXmpGps(copy), -1);
  EXPECT_EQ(copy, packet);
}

}  // namespace
