// Writes the seed corpus of the JPEG decoder's fuzzer into the folder given. Each seed is one byte that
// picks the reduction request and an orientation, then a JPEG: every colour model the decoder
// converts, each chroma sampling it converts on the way into place, progressive and
// sequential, sizes that do not fill a block, restart markers, arithmetic coding, and the damaged
// files a viewer meets (cut short, a segment running past the end, a frame too large to show). Built
// from code so that no binary sits in the repository and the seeds follow the fixture writer.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fixture/exif_builder.h"
#include "fixture/jpeg_writer.h"
#include "fuzz/seed_files.h"

namespace {

using namespace fixture;

// A colour or grey picture whose every byte differs from its neighbours, coded as asked.
struct Coding {
  int width = 35;
  int height = 19;
  int components = 3;
  int lumaH = 2, lumaV = 2;  // 4:2:0 unless changed
  int restartRows = 0;
  bool arithmetic = false;
  bool progressive = false;
};

Bytes Encode(const Coding& coding) {
  JpegPicture picture;
  picture.width = coding.width;
  picture.height = coding.height;
  picture.colour = coding.components == 1 ? JpegColour::kGrey : JpegColour::kRgb;
  picture.quality = 80;
  picture.lumaH = coding.lumaH;
  picture.lumaV = coding.lumaV;
  picture.restartRows = coding.restartRows;
  picture.arithmetic = coding.arithmetic;
  picture.progressive = coding.progressive;
  const int components = coding.components;
  picture.pixel = [components](int x, int y, std::uint8_t* samples) {
    const unsigned row = static_cast<unsigned>(y);
    for (int c = 0; c < components; ++c) {
      const unsigned i = static_cast<unsigned>(x * components + c);
      samples[c] = static_cast<std::uint8_t>((i * 13 + row * 29) ^ (i * row));
    }
  };
  return EncodeJpeg(picture);
}

JpegPicture Picture(int width, int height, JpegColour colour, bool progressive) {
  JpegPicture p = Quadrants(width, height);
  p.colour = colour;
  p.progressive = progressive;
  p.quality = 75;
  if (colour == JpegColour::kGrey) {
    p.pixel = [](int x, int y, std::uint8_t* grey) { grey[0] = static_cast<std::uint8_t>(x * 16 + y * 3); };
  } else if (colour == JpegColour::kCmyk || colour == JpegColour::kYcck) {
    p.pixel = [](int x, int y, std::uint8_t* ink) {
      ink[0] = static_cast<std::uint8_t>(x * 20);
      ink[1] = static_cast<std::uint8_t>(y * 20);
      ink[2] = static_cast<std::uint8_t>((x + y) * 10);
      ink[3] = static_cast<std::uint8_t>(x * y);
    };
  }
  return p;
}

// Where the first marker `code` starts, so that a seed can be cut or patched there.
std::size_t Find(const Bytes& jpeg, std::uint8_t code) {
  for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == code) return i;
  }
  throw std::runtime_error("marker not found");
}

Bytes Cut(const Bytes& jpeg, std::size_t length) {
  return Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(length));
}

std::size_t FrameAt(const Bytes& jpeg) {
  for (std::uint8_t code : {0xC0, 0xC1, 0xC2, 0xC9, 0xCA}) {
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
      if (jpeg[i] == 0xFF && jpeg[i + 1] == code) return i;
    }
  }
  throw std::runtime_error("no frame header");
}

// The frame header's size fields rewritten.
Bytes Resized(Bytes jpeg, int width, int height) {
  const std::size_t sof = FrameAt(jpeg);
  jpeg[sof + 5] = static_cast<std::uint8_t>(height >> 8);
  jpeg[sof + 6] = static_cast<std::uint8_t>(height);
  jpeg[sof + 7] = static_cast<std::uint8_t>(width >> 8);
  jpeg[sof + 8] = static_cast<std::uint8_t>(width);
  return jpeg;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  Seeds seeds;
  // The byte in front is the fuzzer's n, 1 + byte % 8, and its orientation, 2 + byte / 8 % 7: the
  // seeds take the seven in turn.
  int turn = 0;
  const auto add = [&](const std::string& name, int n, const Bytes& jpeg) {
    Bytes seed{static_cast<std::uint8_t>(n - 1 + 8 * (turn++ % 7))};
    seed.insert(seed.end(), jpeg.begin(), jpeg.end());
    seeds.emplace_back(name + "_n" + std::to_string(n), std::move(seed));
  };

  try {
    const std::pair<const char*, JpegColour> colours[] = {{"rgb", JpegColour::kRgb},
                                                          {"grey", JpegColour::kGrey},
                                                          {"cmyk", JpegColour::kCmyk},
                                                          {"ycck", JpegColour::kYcck}};
    const std::pair<int, int> sizes[] = {{1, 1}, {17, 9}, {161, 121}};
    int n = 1;
    for (const auto& [name, colour] : colours) {
      for (bool progressive : {false, true}) {
        for (const auto& [w, h] : sizes) {
          const Bytes jpeg = EncodeJpeg(Picture(w, h, colour, progressive));
          const std::string base = std::string(name) + (progressive ? "_progressive_" : "_") +
                                   std::to_string(w) + "x" + std::to_string(h);
          add(base, n, jpeg);
          n = n % 8 + 1;
          if (w == 161) {
            // Cut in the frame header, in the tables, just after the scan header and in the middle of the
            // entropy-coded data.
            const std::size_t sof = FrameAt(jpeg), sos = Find(jpeg, 0xDA);
            add(base + "_cut_in_frame", 1, Cut(jpeg, sof + 6));
            add(base + "_cut_after_scan_header", 2, Cut(jpeg, sos + 2 + jpeg[sos + 2] * 256 + jpeg[sos + 3]));
            add(base + "_cut_half", 8, Cut(jpeg, jpeg.size() / 2));
            add(base + "_cut_before_end", 4, Cut(jpeg, jpeg.size() - 2));
          }
        }
      }
    }

    // Sampling, restart markers and arithmetic coding, which the fixture writer leaves at its defaults.
    const auto variant = [](auto change) {
      Coding coding;
      change(coding);
      return Encode(coding);
    };
    add("ycbcr_444", 1, variant([](Coding& k) { k.lumaH = k.lumaV = 1; }));
    add("ycbcr_422", 2, variant([](Coding& k) { k.lumaV = 1; }));
    add("ycbcr_440", 3, variant([](Coding& k) { k.lumaH = 1; }));
    add("ycbcr_411", 1, variant([](Coding& k) {
          k.lumaH = 4;
          k.lumaV = 1;
        }));
    add("restart_every_row", 1, variant([](Coding& k) { k.restartRows = 1; }));
    add("restart_progressive", 4, variant([](Coding& k) {
          k.restartRows = 1;
          k.progressive = true;
        }));
    add("grey_restart", 2, variant([](Coding& k) {
          k.components = 1;
          k.restartRows = 1;
        }));
    add("arithmetic", 1, variant([](Coding& k) { k.arithmetic = true; }));
    add("arithmetic_progressive", 8, variant([](Coding& k) { k.arithmetic = k.progressive = true; }));
    const Bytes restart = variant([](Coding& k) {
      k.restartRows = 1;
      k.height = 64;
    });
    add("restart_cut", 2, Cut(restart, restart.size() * 2 / 3));

    const Bytes base = EncodeJpeg(Quadrants(40, 24));
    const Bytes progressive = EncodeJpeg(Picture(40, 24, JpegColour::kRgb, true));

    // Chroma sampled 4:2:2, 4:4:0 and 4:4:4, where photos on their side are converted by the decoder.
    for (const auto& [h, v] : {std::pair<int, int>{2, 1}, {1, 2}, {1, 1}}) {
      fixture::JpegPicture sampled = Picture(161, 121, JpegColour::kRgb, false);
      sampled.lumaH = h;
      sampled.lumaV = v;
      add("rgb_" + std::to_string(h) + "x" + std::to_string(v) + "_161x121", 1, EncodeJpeg(sampled));
    }
    // A camera's EXIF segment in front of the frame, as photos have it.
    const Bytes tiff = Tiff(ByteOrder::kIntel)
                           .Ifd0({Ascii(0x010F, "KAMVISTA"), Short(0x0112, 1), ExifPointer()})
                           .ExifIfd({Rational(0x829A, 1, 125), Long(0xA002, 40), Long(0xA003, 24)})
                           .Build();
    add("exif_before_frame", 1, JpegWithApp1(tiff, Bytes(base.begin() + 2, base.end())));
    add("exif_before_progressive", 2, JpegWithApp1(tiff, Bytes(progressive.begin() + 2, progressive.end())));

    // A segment whose length runs past the end of the data: the source then supplies end markers.
    Bytes pastEnd = Cut(base, Find(base, 0xDB));
    pastEnd.insert(pastEnd.end(), {0xFF, 0xE2, 0xFF, 0xF0, 'I', 'C', 'C', '_'});
    add("segment_past_end", 1, pastEnd);
    Bytes tablePastEnd = base;
    const std::size_t dqt = Find(tablePastEnd, 0xDB);
    tablePastEnd[dqt + 2] = 0xFF;
    add("table_length_past_end", 1, tablePastEnd);
    Bytes framePastEnd = Cut(base, FrameAt(base) + 9);
    add("frame_past_end", 1, framePastEnd);

    // Frames larger than the data, sequential and progressive: the decoder asks for the full size and
    // fills what is missing, or the target refuses.
    add("frame_wider_than_data", 1, Resized(base, 4000, 24));
    add("frame_huge", 8, Resized(base, 65500, 65500));
    add("frame_huge_progressive", 8, Resized(progressive, 30000, 30000));
    add("frame_zero_height", 1, Resized(base, 40, 0));

    // Damage around the markers: garbage and fill bytes between segments, a second frame header, a
    // component count libjpeg has no colour meaning for.
    Bytes garbage = base;
    const std::size_t at = Find(garbage, 0xC4);
    garbage.insert(garbage.begin() + static_cast<long>(at), {0x12, 0x34, 0xFF, 0x00, 0xFF, 0xFF});
    add("garbage_between_segments", 1, garbage);
    Bytes twoFrames = base;
    const std::size_t sof = FrameAt(twoFrames);
    const std::size_t sofLength = twoFrames[sof + 2] * 256u + twoFrames[sof + 3];
    twoFrames.insert(twoFrames.begin() + static_cast<long>(sof), base.begin() + static_cast<long>(sof),
                     base.begin() + static_cast<long>(sof + 2 + sofLength));
    add("two_frames", 1, twoFrames);
    add("only_soi_eoi", 1, Bytes{0xFF, 0xD8, 0xFF, 0xD9});
    add("empty", 1, Bytes{});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_jpeg_seeds: %s\n", e.what());
    return 1;
  }

  return WriteSeeds("make_jpeg_seeds", folder, seeds);
}
